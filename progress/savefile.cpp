#include "progress/savefile.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>

const char* const saveFileName = "varnok.dat";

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

void saveProgress() {
    std::vector<unsigned char> bytes = serializeProgress(progress);
    std::string temporary = std::string(saveFileName) + ".tmp";
    const char* failure = nullptr;
    int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0) {
        failure = std::strerror(errno);
    } else {
        size_t written = 0;
        while (!failure && written < bytes.size()) {
            ssize_t n = ::write(fd, bytes.data() + written, bytes.size() - written);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) failure = std::strerror(n < 0 ? errno : ENOSPC);
            else written += static_cast<size_t>(n);
        }
        if (!failure && ::fsync(fd) != 0) failure = std::strerror(errno);
        if (::close(fd) != 0 && !failure) failure = std::strerror(errno);
        if (!failure && std::rename(temporary.c_str(), saveFileName) != 0) failure = std::strerror(errno);
        if (failure) std::remove(temporary.c_str());
    }
    if (failure) std::fprintf(stderr, "varnok: cannot save progress to \"%s\": %s\n", saveFileName, failure);
}

void loadProgress() {
    std::ifstream file(saveFileName, std::ios::binary);
    if (!file) return;
    std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    std::string reset = parseProgress(bytes, progress);
    if (!reset.empty())
        std::fprintf(stderr, "varnok: save file \"%s\" was damaged; started fresh: %s\n", saveFileName, reset.c_str());
}
