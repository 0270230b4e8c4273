#pragma once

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

// Applies random row and column rotations to `current`, always from the same seed.
void scrambleBoard(int steps);

// Every cell holds its goal letter.
bool boardSolved();
