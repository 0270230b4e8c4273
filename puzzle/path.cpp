#include "puzzle/path.h"

#include <array>
#include <cstdint>
#include <memory>

#include "math/random.h"

namespace {

// The last place of each board along the path, found by its key in `boards`: open
// addressing, no removals, so every lookup and every overwrite costs the same however
// long the path. A slot holds only the place (4 bytes): on a path of a million slides
// the table's first touch of each page of memory is a good part of the cost.
class LastPlace {
public:
    LastPlace(const uint64_t* boards, size_t count) : boards(boards) {
        size_t size = 16;
        while (size < 2 * count) size *= 2;
        slots.resize(size);
        mask = size - 1;
    }

    void prefetch(uint64_t key) const { __builtin_prefetch(&slots[key & mask]); }

    void set(uint32_t place) { find(boards[place]) = place + 1; }

    uint32_t get(uint64_t key) { return find(key) - 1; }

private:
    const uint64_t* boards;
    std::vector<uint32_t> slots;  // a place + 1; 0 is empty
    size_t mask = 0;

    uint32_t& find(uint64_t key) {
        for (size_t i = key & mask;; i = (i + 1) & mask) {
            uint32_t& slot = slots[i];
            if (slot == 0 || boards[slot - 1] == key) return slot;
        }
    }
};

}  // namespace

std::vector<Move> withoutDetours(const LetterGrid& from, std::span<const Move> path, size_t limit) {
    const int rows = from.rowCount, columns = from.columnCount;
    // The letters as small numbers, and a random key for each letter in each cell, from
    // a fixed seed. Two boards sharing a key would cut the path wrongly, but what is
    // returned is still slides from `from`, which whoever follows it checks.
    std::array<int, 256> code;
    code.fill(-1);
    std::vector<int> cells(static_cast<size_t>(rows * columns));
    int letters = 0;
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns; ++c) {
            int& k = code[static_cast<unsigned char>(from.cells[r][c])];
            if (k < 0) k = letters++;
            cells[r * columns + c] = k;
        }
    std::vector<uint64_t> keys(cells.size() * static_cast<size_t>(letters));
    SplitMix64 random(0x5061746873ull);
    for (uint64_t& k : keys) k = random.next();
    auto keyOf = [&](int cell) { return keys[static_cast<size_t>(cell * letters + cells[cell])]; };

    // Every board along the path, by its key (left unset until written: on a long
    // path, clearing it first would cost as much as the work).
    const std::unique_ptr<uint64_t[]> boards(new uint64_t[path.size() + 1]);
    boards[0] = 0;
    for (int i = 0; i < rows * columns; ++i) boards[0] ^= keyOf(i);
    for (size_t i = 0; i < path.size(); ++i) {
        const Move& move = path[i];
        if (move.direction < Up || move.direction > Right || !from.contains(move.cell)) return {};
        const bool row = movesRow(move.direction);
        const int length = row ? columns : rows;
        const int first = row ? move.cell.y * columns : move.cell.x, step = row ? 1 : columns;
        const int shift = move.direction == Right || move.direction == Down ? 1 : length - 1;
        uint64_t board = boards[i];
        std::array<int, gridLimit> line;
        for (int k = 0; k < length; ++k) {
            board ^= keyOf(first + k * step);
            line[(k + shift) % length] = cells[first + k * step];
        }
        for (int k = 0; k < length; ++k) {
            cells[first + k * step] = line[k];
            board ^= keyOf(first + k * step);
        }
        boards[i + 1] = board;
    }

    // Where each board is last passed; from the start, each step leaves a board from
    // the last place it is passed, which cuts every loop (the same path as cutting
    // each loop as it closes).
    const size_t count = path.size() + 1;
    LastPlace last(boards.get(), count);
    constexpr size_t ahead = 8;  // the table is far larger than the caches
    for (size_t i = 0; i < count; ++i) {
        if (i + ahead < count) last.prefetch(boards[i + ahead]);
        last.set(static_cast<uint32_t>(i));
    }
    std::vector<Move> kept;
    for (size_t i = last.get(boards[0]); i < path.size(); i = last.get(boards[i + 1])) {
        if (kept.size() == limit) return {};
        kept.push_back(path[i]);
    }
    return kept;
}
