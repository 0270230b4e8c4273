#pragma once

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
