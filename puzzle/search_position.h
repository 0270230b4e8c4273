#pragma once

// The solver's boards: what stays fixed during one search (the shape, the goal, the
// random keys), and a board being searched with what its lower bound needs, kept up
// to date slide by slide. Why this bound, and not another: docs/solver.md.

#include <algorithm>
#include <array>
#include <cstdint>

#include "puzzle/grid.h"

namespace solving {

constexpr int cellLimit = 64;
constexpr int letterLimit = 27;  // A-Z and the blank
constexpr int lineLimit = 2 * gridLimit;
constexpr int tallyLimit = 640;  // lines x letters, for the letter counts of every line

using Cells = std::array<uint8_t, cellLimit>;

// A slide as the search sees it: line * 2 + toward, where lines 0..rows-1 are the
// rows and the columns follow; toward is 1 for Right and Down.
using Slide = int;

struct Keys {
    uint64_t a = 0, b = 0;
    bool operator==(const Keys&) const = default;
};

// What stays fixed during one search: the shape, the goal and the random keys of
// every letter in every cell (two independent 64-bit keys: a wrong match is as
// unlikely as 2^-100, and a solution is checked letter by letter all the same).
struct Shape {
    int rows = 0, columns = 0, cells = 0, lines = 0;
    int letters = 0;
    Cells goal{};
    std::array<uint8_t, tallyLimit> goalCount{};  // [line * letters + letter]
    std::array<std::array<uint8_t, gridLimit>, lineLimit> lineCells{};
    std::array<uint8_t, lineLimit> lineLength{};
    std::array<std::array<uint8_t, 2>, cellLimit> linesOf{};  // its row's line, its column's line
    std::array<std::array<Keys, letterLimit>, cellLimit> key{};
    // Slides a letter in the cell needs at least, were its own the only cells to move:
    // rows and columns apart, round the edges, from the nearest goal cell of that letter.
    std::array<std::array<uint8_t, letterLimit>, cellLimit> reach{};

    bool isRow(int line) const { return line < rows; }
    int slideCount() const { return 2 * lines; }
};

inline Keys keysOf(const Shape& shape, const Cells& cells) {
    Keys k;
    for (int i = 0; i < shape.cells; ++i) {
        k.a ^= shape.key[i][cells[i]].a;
        k.b ^= shape.key[i][cells[i]].b;
    }
    return k;
}

// A board being searched, with what the bounds need kept up to date slide by slide.
struct Position {
    Cells cells{};
    Keys keys;
    std::array<uint8_t, tallyLimit> count{};   // [line * letters + letter]
    std::array<uint8_t, lineLimit> missing{};  // goal letters the line lacks
    int misplaced = 0;
    int spread = 0;  // reach of every cell's letter, summed

    void setUp(const Shape& shape, const Cells& from) {
        *this = Position();
        cells = from;
        keys = keysOf(shape, cells);
        for (int i = 0; i < shape.cells; ++i) {
            for (int line : shape.linesOf[i]) ++count[line * shape.letters + cells[i]];
            misplaced += cells[i] != shape.goal[i];
            spread += shape.reach[i][cells[i]];
        }
        for (int line = 0; line < shape.lines; ++line)
            for (int l = 0; l < shape.letters; ++l)
                missing[line] += static_cast<uint8_t>(
                    std::max(0, shape.goalCount[line * shape.letters + l] - count[line * shape.letters + l]));
    }

    // `tally`: keep the counts the bound needs; without, only the letters and keys.
    // `crossing` (0: the cell's row, 1: its column) is the one line whose counts the
    // new letter changes: a slide turns the other line, whose letters stay its own.
    template <bool tally = true>
    void put(const Shape& shape, int cell, uint8_t letter, int crossing) {
        const uint8_t old = cells[cell];
        if (old == letter) return;
        keys.a ^= shape.key[cell][old].a ^ shape.key[cell][letter].a;
        keys.b ^= shape.key[cell][old].b ^ shape.key[cell][letter].b;
        cells[cell] = letter;
        if (!tally) return;
        misplaced += (letter != shape.goal[cell]) - (old != shape.goal[cell]);
        spread += shape.reach[cell][letter] - shape.reach[cell][old];
        // A letter leaving makes the line lack it if it had no more than the goal's.
        const int line = shape.linesOf[cell][crossing];
        const int from = line * shape.letters + old, to = line * shape.letters + letter;
        if (count[from]-- <= shape.goalCount[from]) ++missing[line];
        if (++count[to] <= shape.goalCount[to]) --missing[line];
    }

    // The keys the board would have after the slide, without making it.
    Keys keysAfter(const Shape& shape, Slide s) const {
        const int line = s >> 1, length = shape.lineLength[line];
        const auto& at = shape.lineCells[line];
        const int from = (s & 1) ? length - 1 : 1;
        Keys k = keys;
        for (int i = 0; i < length; ++i) {
            const int cell = at[i];
            const uint8_t old = cells[cell], letter = cells[at[(i + from) % length]];
            k.a ^= shape.key[cell][old].a ^ shape.key[cell][letter].a;
            k.b ^= shape.key[cell][old].b ^ shape.key[cell][letter].b;
        }
        return k;
    }

    template <bool tally = true>
    void slide(const Shape& shape, Slide s) {
        const int line = s >> 1, length = shape.lineLength[line];
        const auto& at = shape.lineCells[line];
        uint8_t before[gridLimit];
        for (int k = 0; k < length; ++k) before[k] = cells[at[k]];
        const int from = (s & 1) ? length - 1 : 1;  // new[k] = old[k - 1] toward, old[k + 1] back
        const int crossing = shape.isRow(line) ? 1 : 0;
        for (int k = 0; k < length; ++k) put<tally>(shape, at[k], before[(k + from) % length], crossing);
    }

    // A lower bound on the slides left. A row's letters change only by column slides,
    // one letter each, so the columns must slide at least as often as any row lacks
    // letters; the same holds the other way, and the two counts add. A slide also
    // puts at most one line's length of cells right.
    int bound(const Shape& shape) const {
        int rowNeed = 0, columnNeed = 0;
        for (int line = 0; line < shape.lines; ++line) {
            if (shape.isRow(line)) columnNeed = std::max<int>(columnNeed, missing[line]);
            else rowNeed = std::max<int>(rowNeed, missing[line]);
        }
        const int longest = std::max(shape.rows, shape.columns);
        return std::max(rowNeed + columnNeed, (misplaced + longest - 1) / longest);
    }

    // How far from the goal the beam takes it to be: not a bound, a guide. Of the
    // measures tried on the large levels, this one led the beam to the shortest paths.
    int guess(const Shape& shape) const { return 4 * bound(shape) + 2 * spread; }
};

}  // namespace solving
