#pragma once

#include <vector>

#include "puzzle/grid.h"
#include "puzzle/move.h"

// A puzzle being played, as letters: its goal, its letters as they stand, and
// the slides that led there.
struct Board {
    LetterGrid goal;
    LetterGrid current;
    MoveHistory history;
};

// A board the player left unfinished, kept between visits.
struct StoredBoard {
    const char (&letters)[gridLimit][gridLimit];
    const MoveHistory& history;
};

// Builds `board` for catalogue level `levelIndex`: resumes `stored` when given, else
// its fixed start position with an empty history. Only the cells in use are written:
// the rest keep what an earlier puzzle left there, as the save file stores all of
// them as they lie.
void setUpLevel(Board& board, int levelIndex, const StoredBoard* stored);

// Applies random row and column rotations to `grid`, always from the same seed, and
// returns them in the order applied.
std::vector<Move> scrambleGrid(LetterGrid& grid, int steps);

// How many of those rotations make a level's fixed start position.
constexpr int scrambleSteps(int levelIndex) { return levelIndex == 0 ? 1 : 30; }

// A catalogue level's fixed start position: what setUpLevel builds with no stored board.
LetterGrid levelStart(int levelIndex);
