#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "puzzle/grid.h"

// The sides a grid may have: a whole line must be able to hold one word (the longest
// has 9 letters). Past that, patterns seldom fill: 11x11 took up to 3 s, 12x12 up to
// 13 s, and 2x20 never finished. Every size within is made in well under a second.
constexpr int shortestSide = 2;
constexpr int longestSide = 9;

// A small crossword of `columns` x `rows` (each shortestSide to longestSide; other
// sizes throw std::invalid_argument): a pattern of blanks and letters where every
// maximal run of two or more letters, across and down, is a different word of the
// shipped list, all letters joined into one piece. The same size and seed give the
// same grid everywhere: our own generator, integers only.
LetterGrid generateGrid(int columns, int rows, uint64_t seed);
