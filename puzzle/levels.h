#pragma once

#include <optional>
#include <string_view>

#include "puzzle/grid.h"

constexpr int levelCount = 75;

// Level index i is shown to the player as level number i + 1.
extern const char* const levelCatalogue[levelCount];

// Reads a level string: rows separated by "-", cells "A"-"Z" or "_" left to right.
// Nothing outside that format is taken: an empty row, rows of unequal length, more
// than gridLimit rows or columns, or any other character give no grid.
constexpr std::optional<LetterGrid> parseLevel(std::string_view text) {
    LetterGrid grid;
    int r = 0, c = 0;
    for (char ch : text) {
        if (ch == '-') {
            if (c == 0 || (r > 0 && c != grid.columnCount)) return std::nullopt;
            grid.columnCount = c;
            c = 0;
            if (++r >= gridLimit) return std::nullopt;
        } else if ((ch >= 'A' && ch <= 'Z') || ch == blankCell) {
            if (c >= gridLimit) return std::nullopt;
            grid.cells[r][c++] = ch;
        } else {
            return std::nullopt;
        }
    }
    if (c == 0 || (r > 0 && c != grid.columnCount)) return std::nullopt;
    grid.rowCount = r + 1;
    grid.columnCount = c;
    return grid;
}

// The goal grid of a catalogue level; every catalogue string is checked when the game is compiled.
LetterGrid levelGoal(int levelIndex);
