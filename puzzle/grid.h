#pragma once

#include <string>
#include <vector>

#include "puzzle/move.h"

constexpr int gridLimit = 20;
constexpr char blankCell = '_';

// Letters stored row by row, gridLimit cells a row; only rowCount x columnCount are in use.
struct LetterGrid {
    int rowCount = 0;
    int columnCount = 0;
    char cells[gridLimit][gridLimit] = {};

    char at(ivec2 cell) const { return cells[cell.y][cell.x]; }
    bool contains(ivec2 cell) const { return cell.x >= 0 && cell.x < columnCount && cell.y >= 0 && cell.y < rowCount; }
};

// Rotates the row (Left, Right) or column (Up, Down) through move.cell by one cell;
// the letter pushed off one end comes back at the other.
void applyMove(LetterGrid& grid, const Move& move);

// The same line, the other way: applying it after `move` restores the grid.
Move inverse(const Move& move);

// Every cell in use holds the same letter in both grids.
bool sameLetters(const LetterGrid& a, const LetterGrid& b);

// The maximal runs of two or more cells where `isLetter` holds, across (row by row)
// then down (column by column).
template <class IsLetter>
std::vector<std::vector<ivec2>> cellRuns(int columns, int rows, IsLetter isLetter) {
    std::vector<std::vector<ivec2>> runs;
    for (int across = 1; across >= 0; --across) {
        const int lines = across ? rows : columns, length = across ? columns : rows;
        for (int line = 0; line < lines; ++line) {
            std::vector<ivec2> run;
            for (int i = 0; i <= length; ++i) {
                ivec2 cell = across ? ivec2(i, line) : ivec2(line, i);
                if (i < length && isLetter(cell)) {
                    run.push_back(cell);
                    continue;
                }
                if (run.size() >= 2) runs.push_back(run);
                run.clear();
            }
        }
    }
    return runs;
}

// The grid's words: every maximal run of two or more letters, across then down.
std::vector<std::string> gridWords(const LetterGrid& grid);
