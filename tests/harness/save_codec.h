#pragma once

// The save file as the tests write and read it, without the game's own code: two
// header words, one 412-byte slot per level, then each level's move count and its
// moves. Every word is a signed 32-bit little-endian int.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "tests/harness/files.h"

namespace saveLayout {
constexpr int levels = 75;
constexpr size_t soundOnAt = 4;
constexpr size_t slotBytes = 412;  // reserved, cleared and start-fresh words, then 20x20 letters
constexpr size_t moveBytes = 12;   // column, row, direction
constexpr size_t slotAt(int level) { return 8 + slotBytes * static_cast<size_t>(level); }
constexpr size_t clearedAt(int level) { return slotAt(level) + 4; }
constexpr size_t startFreshAt(int level) { return slotAt(level) + 8; }
constexpr size_t lettersAt(int level) { return slotAt(level) + 12; }
constexpr size_t historiesAt = slotAt(levels);           // the first level's move count
constexpr size_t emptyBytes = historiesAt + 4 * levels;  // a file in which no level has a move
static_assert(emptyBytes == 31208, "the file's documented size");
}  // namespace saveLayout

struct SavedMove {
    int32_t column, row, direction;
    bool operator==(const SavedMove&) const = default;
};
struct SavedSlot {
    int32_t reserved, cleared, startFresh;
    std::string letters;  // 400 bytes, 20 rows of 20
    std::string row(int r, int columns) const { return letters.substr(static_cast<size_t>(20 * r), columns); }
};
struct SavedRecord {
    int32_t reservedHeader = 0, soundOn = 1;
    std::vector<SavedSlot> slots;
    std::vector<std::vector<SavedMove>> histories;
};

// Every level new: not cleared, starting fresh, no letters, no moves; sound on.
SavedRecord newRecord();
// Builds a save file.
Bytes encodeSave(const SavedRecord& record);
// Decodes a save file; returns "" when its layout holds, else what is wrong.
std::string decodeSave(const Bytes& bytes, SavedRecord& record);
// Writes `value` over the word at `at`.
void setWord(Bytes& bytes, size_t at, int32_t value);
