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
#include <map>

const char* const saveFileName = "varnok.dat";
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

namespace {
struct Destination;
Destination* destinationOf(const std::string& name, std::string& failure);
}  // namespace

std::string readWholeFile(const std::string& name, long maxBytes, std::vector<unsigned char>& bytes, bool& missing) {
    // Where it will be written is found now, at the start, before anything could change it.
    std::string unused;
    destinationOf(name, unused);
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

bool unlocked = false;  // set by claimSaveFolder: the lock could not be taken, so nothing is saved
GameFile saveFile(saveFileName);
bool trimNoted = false;

void reportProblem(const std::string& message) {
    std::fprintf(stderr, "varnok: %s\n", message.c_str());
    if (problemHook) problemHook(message);
}

std::string folderOf(const std::string& path) {
    size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string baseOf(const std::string& path) {
    size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The path the kernel has for an open descriptor.
std::string pathOf(int fd) {
    std::vector<char> buffer(PATH_MAX + 1);
    std::string proc = "/proc/self/fd/" + std::to_string(fd);
    ssize_t n = ::readlink(proc.c_str(), buffer.data(), buffer.size() - 1);
    return n > 0 ? std::string(buffer.data(), static_cast<size_t>(n)) : std::string("?");
}

std::string linkText(const std::string& name) {
    std::vector<char> buffer(PATH_MAX + 1);
    ssize_t n = ::readlink(name.c_str(), buffer.data(), buffer.size() - 1);
    return n > 0 ? std::string(buffer.data(), static_cast<size_t>(n)) : std::string();
}

// Where a file the game writes really lives, found the first time it is written in
// a working folder and kept for the run: its folder, held open, and its name there.
// A link is followed once, by the kernel and its rules; after that each write checks
// that the name still says what it said then, so a link made or changed meanwhile
// never leads a write elsewhere.
struct Destination {
    std::string from;  // the working folder it was found from
    dev_t device = 0;
    ino_t inode = 0;
    int folder = -1;
    std::string base;
    std::string link;  // the link's text when found; "" when the name was no link
    bool changed = false;
};

std::map<std::string, Destination>& destinations() {
    static auto* kept = new std::map<std::string, Destination>;  // used until the process ends
    return *kept;
}

// Opens the folder a name's file lives in; "" on success, else why not.
std::string findDestination(const std::string& name, Destination& d) {
    struct stat st {};
    bool exists = ::lstat(name.c_str(), &st) == 0;
    if (!exists && errno != ENOENT) return std::strerror(errno);
    std::string folder = folderOf(name);
    d.base = baseOf(name);
    d.link.clear();
    if (exists && S_ISLNK(st.st_mode)) {
        d.link = linkText(name);
        if (d.link.empty()) return std::strerror(errno);
        // The kernel follows the link, with its rules for links in shared folders.
        int fd = ::open(name.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
        if (fd >= 0) {
            std::string target = pathOf(fd);
            ::close(fd);
            folder = folderOf(target);
            d.base = baseOf(target);
        } else if (errno == ENOENT) {
            // A link to a file not made yet: its folder must be there.
            folder = d.link[0] == '/' ? folderOf(d.link) : folderOf(name) + "/" + folderOf(d.link);
            d.base = baseOf(d.link);
        } else {
            return std::strerror(errno);
        }
    }
    d.folder = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    return d.folder < 0 ? std::strerror(errno) : "";
}

// The destination of `name` in the present working folder, or null with why not.
Destination* destinationOf(const std::string& name, std::string& failure) {
    struct stat here {};
    std::vector<char> path(PATH_MAX + 1);
    if (::stat(".", &here) != 0 || !::getcwd(path.data(), path.size())) {
        failure = std::strerror(errno);
        return nullptr;
    }
    auto found = destinations().find(name);
    if (found != destinations().end() && found->second.device == here.st_dev && found->second.inode == here.st_ino &&
        found->second.from == path.data())
        return &found->second;
    Destination d;
    d.from = path.data();
    d.device = here.st_dev;
    d.inode = here.st_ino;
    failure = findDestination(name, d);
    if (!failure.empty()) return nullptr;
    if (found != destinations().end()) ::close(found->second.folder);
    return &(destinations()[name] = d);
}

// Whether the name still says what it said when its destination was found.
bool unchangedSince(const std::string& name, Destination& d) {
    struct stat st {};
    bool isLink = ::lstat(name.c_str(), &st) == 0 && S_ISLNK(st.st_mode);
    if (isLink != !d.link.empty() || (isLink && linkText(name) != d.link)) d.changed = true;
    return !d.changed;
}

std::string changedMessage(const std::string& name, const Destination& d) {
    return "\"" + name + "\" " + (d.link.empty() ? "became a link" : "is no longer the link \"" + d.link + "\"") +
           " while the game ran; nothing more is written to it in this run, so that no other file is overwritten";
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

// Writes `bytes` to a new temporary file in `folder`, synced and closed; "" on
// success with its name, else why not (and nothing is left).
std::string writeTemporary(int folder, const std::string& base, const std::vector<unsigned char>& bytes, mode_t mode,
                           std::string& temporary) {
    // A name no other writer uses, made new here: never an existing file or a link.
    static unsigned serial = 0;
    int fd = -1;
    for (int attempt = 0; fd < 0 && attempt < 100; ++attempt) {
        temporary = base + ".tmp-" + std::to_string(::getpid()) + "-" + std::to_string(++serial);
        fd = ::openat(folder, temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
        if (fd < 0 && errno != EEXIST) return std::strerror(errno);
    }
    if (fd < 0) return std::strerror(EEXIST);
    std::string failure;
    if (mode != 0644 && ::fchmod(fd, mode) != 0) failure = std::strerror(errno);
    if (failure.empty()) failure = writeAll(fd, bytes);
    if (failure.empty() && ::fsync(fd) != 0) failure = std::strerror(errno);
    if (::close(fd) != 0 && failure.empty()) failure = std::strerror(errno);
    if (!failure.empty()) ::unlinkat(folder, temporary.c_str(), 0);
    return failure;
}

// The rename lives in the folder's entries: they must reach the disk too. The file
// is saved by then, so a failure here is a warning, not a failed save.
void syncFolder(int folder, const std::string& name) {
    // Some file systems cannot sync a folder; their renames are as safe as they get.
    if (::fsync(folder) == 0 || errno == EINVAL || errno == ENOTSUP) return;
    std::fprintf(stderr,
                 "varnok: saved \"%s\", but its folder could not be synced (%s); a power cut soon may undo it\n",
                 name.c_str(), std::strerror(errno));
}

// Temporary files of this game's writer: "<file>.tmp-<pid>-<n>" for its files named
// "varnok.<letters>", and the single "varnok.dat.tmp" of earlier versions.
bool isOurTemporary(const std::string& name) {
    if (name == "varnok.dat.tmp") return true;
    size_t mark = name.find(".tmp-");
    if (name.rfind("varnok.", 0) != 0 || mark == std::string::npos) return false;
    std::string file = name.substr(7, mark - 7), suffix = name.substr(mark + 5);
    size_t dash = suffix.find('-');
    auto digits = [](const std::string& s) {
        return !s.empty() && s.find_first_not_of("0123456789") == std::string::npos;
    };
    return !file.empty() && file.find_first_not_of("abcdefghijklmnopqrstuvwxyz.") == std::string::npos &&
           dash != std::string::npos && digits(suffix.substr(0, dash)) && digits(suffix.substr(dash + 1));
}

void removeStaleTemporaries(int folderFd) {
    DIR* folder = ::fdopendir(::dup(folderFd));
    if (!folder) return;
    while (dirent* entry = ::readdir(folder)) {
        struct stat st {};
        // Only plain files: a link or a folder under such a name is not ours.
        if (isOurTemporary(entry->d_name) && ::fstatat(folderFd, entry->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0 &&
            S_ISREG(st.st_mode))
            ::unlinkat(folderFd, entry->d_name, 0);
    }
    ::closedir(folder);
}

// Why a lock file cannot serve, from open's errno or the open file's kind.
std::string unusableLock(int openError, const struct stat* st) {
    if (!st)
        return openError == ELOOP ? "it is a link" : openError == EISDIR ? "it is a folder" : std::strerror(openError);
    return S_ISDIR(st->st_mode) ? "it is a folder" : "it is not a regular file";
}

}  // namespace

bool claimSaveFolder() {
    unlocked = false;
    // A new run: every file's destination is found anew, from here.
    for (auto& [name, d] : destinations()) ::close(d.folder);
    destinations().clear();
    std::string failure;
    Destination* d = destinationOf(saveFileName, failure);
    std::string lockPath = d ? pathOf(d->folder) + "/" + lockFileName : std::string(lockFileName);
    int fd = -1;
    if (d) {
        // Never blocks (a named pipe) and never follows a link; the lock lives beside the
        // file really written, so two folders linked to one file share it.
        fd = ::openat(d->folder, lockFileName, O_RDONLY | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC,
                      0644);
        struct stat st {};
        if (fd < 0) failure = unusableLock(errno, nullptr);
        else if (::fstat(fd, &st) != 0) failure = std::strerror(errno);
        else if (!S_ISREG(st.st_mode)) failure = unusableLock(0, &st);
    }
    if (failure.empty() && ::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        if (errno == EWOULDBLOCK) {
            ::close(fd);
            reportProblem("Varnok is already running with its save file in " + pathOf(d->folder) +
                          "; this copy closes so that the two cannot overwrite each other's progress");
            return false;
        }
        failure = std::strerror(errno);
    }
    if (!failure.empty()) {
        if (fd >= 0) ::close(fd);
        unlocked = true;
        reportProblem("cannot take the lock \"" + lockPath + "\": " + failure +
                      "; this run saves nothing, so that no other game's progress can be overwritten");
        return true;
    }
    // The descriptor stays open, and the file locked, until the process ends.
    removeStaleTemporaries(d->folder);
    int here = ::open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (here >= 0) {
        removeStaleTemporaries(here);
        ::close(here);
    }
    return true;
}

bool savingAllowed() { return !unlocked; }

std::string replaceFile(const std::string& name, const std::vector<unsigned char>& bytes) {
    std::string failure;
    Destination* d = destinationOf(name, failure);
    if (!d) return failure;
    if (!unchangedSince(name, *d)) return changedMessage(name, *d);
    struct stat old {};
    bool hadOld = ::fstatat(d->folder, d->base.c_str(), &old, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(old.st_mode);
    std::string temporary;
    failure = writeTemporary(d->folder, d->base, bytes, hadOld ? old.st_mode & 07777 : 0644, temporary);
    if (!failure.empty()) return failure;
    if (::renameat(d->folder, temporary.c_str(), d->folder, d->base.c_str()) != 0) {
        failure = std::strerror(errno);
        ::unlinkat(d->folder, temporary.c_str(), 0);
        return failure;
    }
    syncFolder(d->folder, name);
    return "";
}

namespace {

// The first of "<file>.damaged", "<file>.damaged.2", ... not taken yet, so that no
// earlier copy is ever written over.
std::string freeDamagedName(const std::string& file, int from) {
    const std::string first = file + ".damaged";
    for (int n = from;; ++n) {
        std::string name = n == 1 ? first : first + "." + std::to_string(n);
        struct stat st {};
        if (::lstat(name.c_str(), &st) != 0 && errno == ENOENT) return name;
    }
}

// Renames within the folder unless `to` exists. The browser's C library has no
// renameat2; there the page is the folder's only user (one tab at a time), so
// looking first is as safe.
int renameNoReplace(int folder, const char* from, const char* to) {
#ifdef __EMSCRIPTEN__
    struct stat st {};
    if (::fstatat(folder, to, &st, AT_SYMLINK_NOFOLLOW) == 0) {
        errno = EEXIST;
        return -1;
    }
    return ::renameat(folder, from, folder, to);
#else
    return ::renameat2(folder, from, folder, to, RENAME_NOREPLACE);
#endif
}

// Keeps damaged bytes under a new name in the working folder: made by the game,
// never an existing file and never through a link. `name` is the free name found
// when they were read; one taken meanwhile moves them on to the next.
std::string keepDamagedBytes(const std::string& file, std::string& name, const std::vector<unsigned char>& bytes) {
    int folder = ::open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder < 0) return std::strerror(errno);
    std::string temporary, failure = writeTemporary(folder, file + ".damaged", bytes, 0644, temporary);
    for (int tries = 0; failure.empty() && tries < 100; ++tries) {
        if (renameNoReplace(folder, temporary.c_str(), name.c_str()) == 0) {
            syncFolder(folder, name);
            ::close(folder);
            return "";
        }
        if (errno != EEXIST) failure = std::strerror(errno);
        else name = freeDamagedName(file, 2);  // made meanwhile
    }
    if (failure.empty()) failure = std::strerror(EEXIST);
    ::unlinkat(folder, temporary.c_str(), 0);
    ::close(folder);
    return failure;
}

size_t serializedSize(const ProgressRecord& record) {
    size_t size = headerAndSlotsSize;
    for (const MoveHistory& history : record.histories) size += 4 + 12 * history.size();
    return size;
}

// The record as it is written: a file over the read limit would be refused at the
// next start, so the oldest moves of the longest histories are left out.
const ProgressRecord& fittedForFile(const ProgressRecord& record, ProgressRecord& trimmed) {
    size_t size = serializedSize(record);
    if (size <= static_cast<size_t>(maxSaveFileBytes)) return record;
    trimmed = record;
    size_t excess = (size - maxSaveFileBytes + 11) / 12, dropped = 0;
    while (excess > 0) {
        auto longest = std::max_element(std::begin(trimmed.histories), std::end(trimmed.histories),
                                        [](const auto& a, const auto& b) { return a.size() < b.size(); });
        size_t cut = std::min(excess, std::max<size_t>(longest->size() / 2, 1));
        longest->erase(longest->begin(), longest->begin() + static_cast<long>(cut));
        excess -= cut;
        dropped += cut;
    }
    if (!trimNoted)
        std::fprintf(stderr, "varnok: the move history is too long to store whole; its oldest %zu moves are left out\n",
                     dropped);
    trimNoted = true;
    return trimmed;
}

}  // namespace

std::string GameFile::read(long maxBytes, std::vector<unsigned char>& bytes, bool& missing) {
    blocked = failureShown = false;
    asideName.clear();
    aside = {};
    return readWholeFile(fileName, maxBytes, bytes, missing);
}

const std::string& GameFile::keepAside(std::vector<unsigned char> bytes) {
    aside = std::move(bytes);
    asideName = freeDamagedName(fileName, 1);
    return asideName;
}

bool GameFile::save(const std::vector<unsigned char>& bytes, const std::string& failed) {
    if (!writable()) return false;
    std::string failure;
    if (!asideName.empty()) {
        failure = keepDamagedBytes(fileName, asideName, aside);
        if (!failure.empty()) failure = "cannot first keep the damaged file as \"" + asideName + "\": " + failure;
    }
    if (failure.empty()) {
        asideName.clear();
        aside = {};
        failure = replaceFile(fileName, bytes);
    }
    if (failure.empty()) return true;
    const std::string message = failed + " \"" + fileName + "\": " + failure;
    if (failureShown) {
        std::fprintf(stderr, "varnok: %s\n", message.c_str());
    } else {
        failureShown = true;
        reportProblem(message);
    }
    return false;
}

void saveProgress() {
    if (!saveFile.writable()) return;
    ProgressRecord trimmed;
    saveFile.save(serializeProgress(fittedForFile(progress, trimmed)), "cannot save progress to");
}

void loadProgress() {
    trimNoted = false;
    SaveFileRead read;
    bool missing = false;
    read.failure = saveFile.read(maxSaveFileBytes, read.bytes, missing);
    if (missing) return;  // a new player
    takeRecord(read, progress);
    if (!read.failure.empty()) {
        saveFile.leaveAlone();
        reportProblem(std::string("cannot read the save file \"") + saveFileName + "\": " + read.failure +
                      "; this run saves nothing, so that file stays as it is");
        return;
    }
    size_t used = serializedSize(progress);
    if (read.repaired.empty() && read.bytes.size() <= used) return;
    std::string what = read.repaired.empty() ? "ends with " + std::to_string(read.bytes.size() - used) +
                                                   " bytes that are not part of it, which are ignored"
                                             : "was damaged; started fresh: " + read.repaired;
    const std::string aside = saveFile.keepAside(std::move(read.bytes));
    std::fprintf(stderr, "varnok: save file \"%s\" %s; the original will be kept as \"%s\"\n", saveFileName,
                 what.c_str(), aside.c_str());
}
