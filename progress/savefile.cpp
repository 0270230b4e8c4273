#include "progress/savefile.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <exception>

const char* const saveFileName = "varnok.dat";
const char* const damagedCopyName = "varnok.dat.damaged";
const char* const lockFileName = "varnok.lock";

namespace {

constexpr size_t headerAndSlotsSize = 8 + sizeof(LevelSlot) * levelCount;

void putWord(std::vector<unsigned char>& out, int32_t value) {
    auto u = static_cast<uint32_t>(value);
    for (int shift = 0; shift < 32; shift += 8) out.push_back(static_cast<unsigned char>(u >> shift));
}

// Reads little-endian words without ever running past the end.
class Reader {
public:
    explicit Reader(const std::vector<unsigned char>& bytes) : bytes(bytes) {}
    size_t left() const { return bytes.size() - at; }
    bool word(int32_t& value) {
        if (left() < 4) return false;
        uint32_t u = 0;
        for (int k = 0; k < 4; ++k) u |= static_cast<uint32_t>(bytes[at + k]) << (8 * k);
        at += 4;
        value = static_cast<int32_t>(u);
        return true;
    }
    void raw(void* to, size_t size) {
        std::memcpy(to, bytes.data() + at, size);
        at += size;
    }

private:
    const std::vector<unsigned char>& bytes;
    size_t at = 0;
};

bool isFlag(int32_t value) { return value == 0 || value == 1; }

// A stored board is one the level's slides can reach: the same letters as the goal.
bool lettersFitLevel(const LevelSlot& slot, const LetterGrid& level) {
    std::string goal, stored;
    for (int r = 0; r < level.rowCount; ++r)
        for (int c = 0; c < level.columnCount; ++c) {
            goal += level.cells[r][c];
            stored += slot.letters[r][c];
        }
    std::sort(goal.begin(), goal.end());
    std::sort(stored.begin(), stored.end());
    return goal == stored;
}

bool moveFitsLevel(const Move& move, const LetterGrid& level) {
    return move.direction >= Up && move.direction <= Right && level.contains(move.cell);
}

}  // namespace

std::vector<unsigned char> serializeProgress(const ProgressRecord& record) {
    std::vector<unsigned char> out;
    out.reserve(headerAndSlotsSize + levelCount * 4);
    putWord(out, record.reservedHeader);
    putWord(out, record.soundOn);
    for (const LevelSlot& slot : record.slots) {
        putWord(out, slot.reserved);
        putWord(out, slot.cleared);
        putWord(out, slot.startFresh);
        const auto* letters = reinterpret_cast<const unsigned char*>(slot.letters);
        out.insert(out.end(), letters, letters + sizeof slot.letters);
    }
    for (const MoveHistory& history : record.histories) {
        putWord(out, static_cast<int32_t>(history.size()));
        for (const Move& move : history) {
            putWord(out, move.cell.x);
            putWord(out, move.cell.y);
            putWord(out, move.direction);
        }
    }
    return out;
}

std::string parseProgress(const std::vector<unsigned char>& bytes, ProgressRecord& record) {
    if (bytes.size() < headerAndSlotsSize) return "the whole record (the file is too short)";
    Reader in(bytes);
    in.word(record.reservedHeader);
    in.word(record.soundOn);
    for (LevelSlot& slot : record.slots) {
        in.word(slot.reserved);
        in.word(slot.cleared);
        in.word(slot.startFresh);
        in.raw(slot.letters, sizeof slot.letters);
    }
    std::string resetLevels;
    bool framingLost = false;
    for (int i = 0; i < levelCount; ++i) {
        const LetterGrid level = levelGoal(i);
        LevelSlot& slot = record.slots[i];
        MoveHistory& history = record.histories[i];
        history.clear();
        bool sound = !framingLost;
        int32_t count = 0;
        if (!framingLost && (!in.word(count) || count < 0 || static_cast<size_t>(count) > in.left() / 12)) {
            sound = false;
            framingLost = true;  // the blocks after this one cannot be found
            count = 0;
        }
        for (int32_t k = 0; k < count; ++k) {
            Move move;
            in.word(move.cell.x);
            in.word(move.cell.y);
            in.word(move.direction);
            if (!moveFitsLevel(move, level)) sound = false;
            history.push_back(move);
        }
        // A level whose history is unreadable only matters if it was to resume.
        if (framingLost && slot.startFresh == 1 && isFlag(slot.cleared)) sound = true;
        if (sound && (!isFlag(slot.cleared) || !isFlag(slot.startFresh))) sound = false;
        if (sound && slot.startFresh == 0 && !lettersFitLevel(slot, level)) sound = false;
        if (!sound) {
            if (!isFlag(slot.cleared)) slot.cleared = 0;
            slot.startFresh = 1;
            history.clear();
            resetLevels += (resetLevels.empty() ? "" : ", ") + std::to_string(i + 1);
        }
    }
    return resetLevels.empty() ? "" : "level " + resetLevels;
}

namespace {

std::string largerThan(long maxBytes) {
    return "it is larger than " + (maxBytes % (1L << 20) == 0 ? std::to_string(maxBytes >> 20) + " MB"
                                                              : std::to_string(maxBytes >> 10) + " KiB");
}

// The whole of an open file, if it is a regular one of at most maxBytes; running out
// of memory is one more reason why not, so it throws nothing.
std::string readOpenFile(int fd, long maxBytes, std::vector<unsigned char>& bytes) try {
    struct stat st {};
    if (::fstat(fd, &st) != 0) return std::strerror(errno);
    if (S_ISDIR(st.st_mode)) return "it is a folder";
    if (!S_ISREG(st.st_mode)) return "it is not a regular file";
    if (st.st_size > maxBytes) return largerThan(maxBytes);
    bytes.clear();
    bytes.reserve(static_cast<size_t>(st.st_size));
    std::vector<unsigned char> chunk(1 << 16);
    for (;;) {
        ssize_t n = ::read(fd, chunk.data(), chunk.size());
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return std::strerror(errno);
        if (n == 0) return "";
        bytes.insert(bytes.end(), chunk.begin(), chunk.begin() + n);
        // It may grow while it is read.
        if (bytes.size() > static_cast<size_t>(maxBytes)) return largerThan(maxBytes);
    }
} catch (const std::exception& e) {
    return e.what();
}

// Takes the bytes read into `record`, unless the reading failed; the record stays
// as it was if anything fails.
void takeRecord(SaveFileRead& read, ProgressRecord& record) {
    if (!read.failure.empty()) return;
    try {
        ProgressRecord loaded = record;
        read.repaired = parseProgress(read.bytes, loaded);
        record = std::move(loaded);
    } catch (const std::exception& e) {
        read.failure = e.what();
    }
}

}  // namespace

SaveFileRead readSaveFile(int fd, ProgressRecord& record) {
    SaveFileRead out;
    out.failure = readOpenFile(fd, maxSaveFileBytes, out.bytes);
    takeRecord(out, record);
    return out;
}

std::string readWholeFile(const std::string& name, long maxBytes, std::vector<unsigned char>& bytes, bool& missing) {
    // Without O_NONBLOCK, opening a named pipe would wait for a writer for ever.
    int fd = ::open(name.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    missing = fd < 0 && errno == ENOENT;
    if (fd < 0) return missing ? "" : std::strerror(errno);
    std::string failure = readOpenFile(fd, maxBytes, bytes);
    ::close(fd);
    return failure;
}

void (*problemHook)(const std::string& message) = nullptr;

namespace {

// Set by loadProgress for the run.
bool savingBlocked = false;  // the file could not be read: it is left alone
bool keepDamagedCopy = false;
std::vector<unsigned char> damagedBytes;
bool failureShown = false;

void reportProblem(const std::string& message) {
    std::fprintf(stderr, "varnok: %s\n", message.c_str());
    if (problemHook) problemHook(message);
}

std::string folderOf(const std::string& path) {
    size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

// The file that writing `name` must replace: links are followed, also to a file not
// made yet, so that a link to a synced folder keeps working.
std::string followLinks(const std::string& name, std::string& failure) {
    std::string path = name;
    for (int hops = 0; hops < 40; ++hops) {
        struct stat st {};
        if (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return path;
        std::vector<char> target(PATH_MAX + 1);
        ssize_t n = ::readlink(path.c_str(), target.data(), target.size() - 1);
        if (n < 0) {
            failure = std::strerror(errno);
            return "";
        }
        std::string next(target.data(), static_cast<size_t>(n));
        path = next[0] == '/' ? next : folderOf(path) + "/" + next;
    }
    failure = std::strerror(ELOOP);
    return "";
}

// The rename lives in the folder's entries: they must reach the disk too.
std::string syncFolder(const std::string& folder) {
    int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return std::strerror(errno);
    std::string failure;
    // Some file systems cannot sync a folder; their renames are as safe as they get.
    if (::fsync(fd) != 0 && errno != EINVAL && errno != ENOTSUP) failure = std::strerror(errno);
    ::close(fd);
    return failure;
}

std::string writeAll(int fd, const std::vector<unsigned char>& bytes) {
    size_t written = 0;
    while (written < bytes.size()) {
        ssize_t n = ::write(fd, bytes.data() + written, bytes.size() - written);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return std::strerror(n < 0 ? errno : ENOSPC);
        written += static_cast<size_t>(n);
    }
    return "";
}

// Temporary files of this game's writer: "varnok.dat.tmp-<pid>-<n>", and the single
// "varnok.dat.tmp" of earlier versions.
bool isOurTemporary(const std::string& name) {
    if (name.rfind("varnok.", 0) != 0) return false;
    if (name.size() > 4 && name.compare(name.size() - 4, 4, ".tmp") == 0) return true;
    size_t mark = name.find(".tmp-");
    return mark != std::string::npos && name.find_first_not_of("0123456789-", mark + 5) == std::string::npos;
}

void removeStaleTemporaries() {
    DIR* folder = ::opendir(".");
    if (!folder) return;
    while (dirent* entry = ::readdir(folder)) {
        struct stat st {};
        // Only plain files: a link or a folder under such a name is not ours.
        if (isOurTemporary(entry->d_name) && ::lstat(entry->d_name, &st) == 0 && S_ISREG(st.st_mode))
            ::unlink(entry->d_name);
    }
    ::closedir(folder);
}

std::string currentFolder() {
    std::vector<char> buffer(PATH_MAX + 1);
    return ::getcwd(buffer.data(), buffer.size()) ? std::string(buffer.data()) : std::string(".");
}

}  // namespace

bool claimSaveFolder() {
    int fd = ::open(lockFileName, O_RDONLY | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0) return true;
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        bool taken = errno == EWOULDBLOCK;
        ::close(fd);
        if (taken)
            reportProblem("Varnok is already running with its save file in " + currentFolder() +
                          "; this copy closes so that the two cannot overwrite each other's progress");
        return !taken;
    }
    // The descriptor stays open, and the folder locked, until the process ends.
    removeStaleTemporaries();
    return true;
}

std::string replaceFile(const std::string& name, const std::vector<unsigned char>& bytes) {
    std::string failure;
    std::string target = followLinks(name, failure);
    if (target.empty()) return failure;
    struct stat old {};
    bool hadOld = ::stat(target.c_str(), &old) == 0 && S_ISREG(old.st_mode);
    // A name no other writer uses, made new here: never an existing file or a link.
    static unsigned serial = 0;
    std::string temporary;
    int fd = -1;
    for (int attempt = 0; fd < 0 && attempt < 100; ++attempt) {
        temporary = target + ".tmp-" + std::to_string(::getpid()) + "-" + std::to_string(++serial);
        fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
        if (fd < 0 && errno != EEXIST) return std::strerror(errno);
    }
    if (fd < 0) return std::strerror(EEXIST);
    if (hadOld && ::fchmod(fd, old.st_mode & 07777) != 0) failure = std::strerror(errno);
    if (failure.empty()) failure = writeAll(fd, bytes);
    if (failure.empty() && ::fsync(fd) != 0) failure = std::strerror(errno);
    if (::close(fd) != 0 && failure.empty()) failure = std::strerror(errno);
    if (failure.empty() && std::rename(temporary.c_str(), target.c_str()) != 0) failure = std::strerror(errno);
    if (!failure.empty()) {
        ::unlink(temporary.c_str());
        return failure;
    }
    return syncFolder(folderOf(target));
}

void saveProgress() {
    if (savingBlocked) return;
    std::string failure;
    if (keepDamagedCopy) {
        failure = replaceFile(damagedCopyName, damagedBytes);
        if (!failure.empty())
            failure = std::string("cannot first keep the damaged file as \"") + damagedCopyName + "\": " + failure;
    }
    if (failure.empty()) {
        keepDamagedCopy = false;
        damagedBytes = {};
        failure = replaceFile(saveFileName, serializeProgress(progress));
    }
    if (failure.empty()) return;
    std::string message = std::string("cannot save progress to \"") + saveFileName + "\": " + failure;
    if (failureShown) {
        std::fprintf(stderr, "varnok: %s\n", message.c_str());
    } else {
        failureShown = true;
        reportProblem(message);
    }
}

void loadProgress() {
    savingBlocked = keepDamagedCopy = failureShown = false;
    damagedBytes = {};
    SaveFileRead read;
    bool missing = false;
    read.failure = readWholeFile(saveFileName, maxSaveFileBytes, read.bytes, missing);
    if (missing) return;  // a new player
    takeRecord(read, progress);
    if (!read.failure.empty()) {
        savingBlocked = true;
        reportProblem(std::string("cannot read the save file \"") + saveFileName + "\": " + read.failure +
                      "; this run saves nothing, so that file stays as it is");
    } else if (!read.repaired.empty()) {
        keepDamagedCopy = true;
        damagedBytes = std::move(read.bytes);
        std::fprintf(stderr,
                     "varnok: save file \"%s\" was damaged; started fresh: %s; the original will be kept as \"%s\"\n",
                     saveFileName, read.repaired.c_str(), damagedCopyName);
    }
}
