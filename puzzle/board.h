#pragma once

#include <vector>

#include "puzzle/grid.h"
#include "puzzle/move.h"

// The level being played, as letters: its goal, its letters as they stand, and
// the slides that led there.
struct Board {
    LetterGrid goal;
    LetterGrid current;
    MoveHistory history;
};

extern Board board;

// Index of the level being played or last played; -1 before any.
extern int currentLevel;

// A board the player left unfinished, kept between visits.
struct StoredBoard {
    const char (&letters)[gridLimit][gridLimit];
    const MoveHistory& history;
};

// Builds the board for the level in currentLevel from its string: resumes `stored`
// when given, else scrambles the level's fixed start position with an empty history.
void setUpLevel(const char* levelString, const StoredBoard* stored);

// Applies random row and column rotations to `grid`, always from the same seed, and
// returns them in the order applied.
std::vector<Move> scrambleGrid(LetterGrid& grid, int steps);

// How many of those rotations make a level's fixed start position.
constexpr int scrambleSteps(int levelIndex) { return levelIndex == 0 ? 1 : 30; }

// A catalogue level's fixed start position: what setUpLevel builds with no stored board.
LetterGrid levelStart(int levelIndex);
