/*
 * Makes a crossword-like grid from a seed. generateGrid draws a mask of letter cells, drops it
 * unless all of them connect, cuts it into slots and hands these to Filler, which searches for
 * words by backtracking, using bit sets from WordIndex to find those that fit. A mask that cannot
 * be filled within the step limit is replaced by a new one. One random sequence runs through all
 * tries, so the order of draws decides which grid a seed gives.
 */
#include "puzzle/generator.h"

#include <algorithm>
#include <array>
#include <bit>
#include <stdexcept>

#include "math/random.h"
#include "puzzle/words.h"

namespace {

using Bits = std::vector<uint64_t>;

// For each length, position and letter, the set of words with that letter there.
struct WordIndex {
    // Bit w % 64 of block w / 64 stands for word w, so 100 words take 2 blocks. Letter C at
    // position 2 is set 2 * 26 + 2 = 54.
    int count = 0;
    int blocks = 0;
    std::vector<Bits> byPlace;  // [position * 26 + letter]
};

// Built for all lengths on the first call and kept for the rest of the run, so the references
// handed out stay valid.
const WordIndex& indexOf(int length) {
    static const std::array<WordIndex, longestWord + 1> indexes = [] {
        std::array<WordIndex, longestWord + 1> made;
        for (int length = shortestWord; length <= longestWord; ++length) {
            WordIndex& index = made[length];
            index.count = wordCount(length);
            index.blocks = (index.count + 63) / 64;
            index.byPlace.assign(length * 26, Bits(index.blocks, 0));
            for (int w = 0; w < index.count; ++w) {
                std::string_view word = wordAt(length, w);
                for (int p = 0; p < length; ++p) index.byPlace[p * 26 + (word[p] - 'A')][w / 64] |= 1ull << (w % 64);
            }
        }
        return made;
    }();
    return indexes[length];
}

// One run of letters to fill with a word.
struct Slot {
    std::vector<ivec2> cells;
};

// Fills the slots by depth-first search, writing straight into `grid`, where 0 marks a letter cell
// still open. `nodes` counts the steps of the whole search, not its depth. After a failure the
// cells that were open are 0 again.
class Filler {
public:
    Filler(LetterGrid& grid, std::vector<Slot> slots, SplitMix64& random)
        : grid(grid), slots(std::move(slots)), random(random) {}

    bool fill() { return step(); }

private:
    static constexpr int nodeLimit = 3000;

    LetterGrid& grid;
    std::vector<Slot> slots;
    SplitMix64& random;
    int nodes = 0;

    // The words that fit what the slot's cells hold now.
    Bits candidates(const Slot& slot) const {
        const WordIndex& index = indexOf(static_cast<int>(slot.cells.size()));
        Bits bits(index.blocks, ~0ull);
        // Clears the bits past the last word, which would otherwise be counted as words: with 100
        // words, the last block keeps its low 36 bits. A multiple of 64 needs no mask.
        if (index.count % 64) bits.back() = (1ull << (index.count % 64)) - 1;
        if (index.count == 0) bits.clear();
        for (size_t p = 0; p < slot.cells.size(); ++p) {
            const char letter = grid.at(slot.cells[p]);
            if (letter == 0) continue;
            const Bits& place = index.byPlace[p * 26 + (letter - 'A')];
            // Each known letter narrows the set; a slot with no letters yet keeps every word of
            // its length.
            for (int b = 0; b < index.blocks; ++b) bits[b] &= place[b];
        }
        return bits;
    }

    static int count(const Bits& bits) {
        int n = 0;
        for (uint64_t block : bits) n += std::popcount(block);
        return n;
    }

    bool open(const Slot& slot) const {
        return std::any_of(slot.cells.begin(), slot.cells.end(), [&](ivec2 c) { return grid.at(c) == 0; });
    }

    std::string wordIn(const Slot& slot) const {
        std::string word;
        for (ivec2 c : slot.cells) word += grid.at(c);
        return word;
    }

    // Every slot filled holds a word, and no word twice.
    bool distinctWords() const {
        std::vector<std::string> words;
        for (const Slot& slot : slots) words.push_back(wordIn(slot));
        std::sort(words.begin(), words.end());
        return std::adjacent_find(words.begin(), words.end()) == words.end();
    }

    // Fills one slot, then calls itself for the rest. True leaves the finished grid in place;
    // false means that this branch failed or the step limit was reached.
    bool step() {
        if (++nodes > nodeLimit) return false;
        // The open slot with the fewest words that fit goes first.
        int best = -1, bestCount = 0;
        Bits bestBits;
        for (size_t s = 0; s < slots.size(); ++s) {
            // A slot its crossings filled must hold a word too.
            Bits bits = candidates(slots[s]);
            const int n = count(bits);
            // A slot without a fitting word makes the letters placed so far useless, so the branch
            // ends before any more are tried.
            if (n == 0) return false;
            if (!open(slots[s])) continue;
            if (best < 0 || n < bestCount) best = static_cast<int>(s), bestCount = n, bestBits = std::move(bits);
        }
        // No slot is open, and each was just found to hold a word, so only repeats remain to be
        // ruled out.
        if (best < 0) return distinctWords();
        const Slot& slot = slots[best];
        const int length = static_cast<int>(slot.cells.size());
        std::vector<int> fitting;
        // `block & (block - 1)` drops the lowest set bit, so each turn yields one word number: bit
        // 5 of block 1 is word 69.
        for (size_t b = 0; b < bestBits.size(); ++b)
            for (uint64_t block = bestBits[b]; block; block &= block - 1)
                fitting.push_back(static_cast<int>(b * 64) + std::countr_zero(block));
        // Tried from a random place onwards, so each seed makes its own grid.
        const int start = static_cast<int>(random.below(static_cast<uint32_t>(fitting.size())));
        std::vector<ivec2> placed;
        for (size_t k = 0; k < fitting.size(); ++k) {
            std::string_view word = wordAt(length, fitting[(start + k) % fitting.size()]);
            placed.clear();
            for (int p = 0; p < length; ++p)
                if (grid.at(slot.cells[p]) == 0) {
                    grid.cells[slot.cells[p].y][slot.cells[p].x] = word[p];
                    placed.push_back(slot.cells[p]);
                }
            if (step()) return true;
            // Only the cells this word filled are reopened; letters that were there before belong
            // to crossing words still in place.
            for (ivec2 c : placed) grid.cells[c.y][c.x] = 0;
            // Once the limit is passed each further step fails at once, so the whole search
            // unwinds instead of trying the remaining words.
            if (nodes > nodeLimit) return false;
        }
        return false;
    }
};

// The lines (rows or columns) that carry a word: a step of two or three between them
// mostly, sometimes one, as the levels' grids have them.
std::vector<int> pickLines(int count, SplitMix64& random) {
    std::vector<int> lines;
    for (int line = random.below(4) == 0 ? 1 : 0; line < count;) {
        lines.push_back(line);
        const uint32_t draw = random.below(8);
        line += draw == 0 ? 1 : draw < 6 ? 2 : 3;
    }
    return lines;
}

// The first and last cell of a word on a line of `length` cells: the whole line half the time.
std::pair<int, int> pickSpan(int length, SplitMix64& random) {
    if (random.below(2) == 0 || length <= 2) return {0, length - 1};
    const int first = static_cast<int>(random.below(length - 1));
    const int last = first + 1 + static_cast<int>(random.below(length - 1 - first));
    return {first, last};
}

// Floods from one letter cell through its side neighbours and compares the cells reached with the
// total. An empty mask counts as not connected.
bool connected(const bool (&letter)[gridLimit][gridLimit], int columns, int rows) {
    int total = 0;
    ivec2 start(-1, -1);
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns; ++c)
            if (letter[r][c]) ++total, start = ivec2(c, r);
    if (total == 0) return false;
    bool seen[gridLimit][gridLimit] = {};
    std::vector<ivec2> todo{start};
    seen[start.y][start.x] = true;
    int reached = 0;
    while (!todo.empty()) {
        ivec2 cell = todo.back();
        todo.pop_back();
        ++reached;
        for (ivec2 step : {ivec2(1, 0), ivec2(-1, 0), ivec2(0, 1), ivec2(0, -1)}) {
            ivec2 next(cell.x + step.x, cell.y + step.y);
            if (next.x < 0 || next.y < 0 || next.x >= columns || next.y >= rows) continue;
            if (!letter[next.y][next.x] || seen[next.y][next.x]) continue;
            // Marked when queued, not when taken out, so a cell with two reached neighbours is
            // counted once.
            seen[next.y][next.x] = true;
            todo.push_back(next);
        }
    }
    return reached == total;
}

}  // namespace

LetterGrid generateGrid(int columns, int rows, uint64_t seed) {
    // Indexes are built only up to longestWord and the arrays hold gridLimit cells a side, so the
    // longest line must fit both.
    static_assert(longestSide == longestWord && longestSide <= gridLimit);
    if (columns < shortestSide || columns > longestSide || rows < shortestSide || rows > longestSide)
        throw std::invalid_argument("no grid of " + std::to_string(columns) + "x" + std::to_string(rows) +
                                    " is made (each side 2 to 9)");
    SplitMix64 random(seed);
    LetterGrid grid;
    grid.columnCount = columns;
    grid.rowCount = rows;
    for (;;) {
        bool letter[gridLimit][gridLimit] = {};
        // Rows are drawn before columns; swapping the two loops would change the grid of every
        // seed.
        for (int r : pickLines(rows, random)) {
            auto [first, last] = pickSpan(columns, random);
            for (int c = first; c <= last; ++c) letter[r][c] = true;
        }
        for (int c : pickLines(columns, random)) {
            auto [first, last] = pickSpan(rows, random);
            for (int r = first; r <= last; ++r) letter[r][c] = true;
        }
        if (!connected(letter, columns, rows)) continue;
        std::vector<Slot> slots;
        // Slots come from the finished mask, not from the lines picked, because neighbouring lines
        // also form runs across them, which need words too.
        for (std::vector<ivec2>& cells : cellRuns(columns, rows, [&](ivec2 c) { return letter[c.y][c.x]; }))
            slots.push_back({std::move(cells)});
        if (std::any_of(slots.begin(), slots.end(), [](const Slot& s) { return s.cells.size() > longestWord; }))
            continue;
        // Also wipes what an earlier try left. Filler takes 0 as open, so this has to come before
        // it.
        for (int r = 0; r < rows; ++r)
            for (int c = 0; c < columns; ++c) grid.cells[r][c] = letter[r][c] ? 0 : blankCell;
        if (Filler(grid, std::move(slots), random).fill()) return grid;
    }
}
