#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "puzzle/grid.h"

// A small crossword of `columns` x `rows` (each 2 to gridLimit): a pattern of blanks
// and letters where every maximal run of two or more letters, across and down, is a
// different word of the shipped list, all letters joined into one piece. The same
// size and seed give the same grid everywhere: our own generator, integers only.
LetterGrid generateGrid(int columns, int rows, uint64_t seed);

// Every maximal run of two or more letters, across (row by row) then down (column by column).
std::vector<std::string> gridWords(const LetterGrid& grid);
