#pragma once

#include "math/vec.h"
#include "puzzle/move.h"
#include "runtime/image.h"

constexpr int gridLimit = 20;

// The level being played. Pictures belong to ImageCache, not to the board.
struct Board {
    char goal[gridLimit][gridLimit] = {};
    char current[gridLimit][gridLimit] = {};
    Image* tileImage[gridLimit][gridLimit] = {};
    vec2 tilePosition[gridLimit][gridLimit];
    int rowCount = 0;
    int columnCount = 0;
    int tileSize = 32;
    // The line that is moving, if any (a slide or an undo).
    bool sliding = false;
    Direction slideDirection = Up;
    ivec2 slideCell;
    int stepX = 0;
    int stepY = 0;
    Image* ghostImage = nullptr;
    vec2 ghostPosition;
    MoveHistory history;
    int shutterCount = 0;
};

extern Board board;

// Builds the board for the level in currentLevel: parses the goal, then resumes
// the stored board or scrambles the level's fixed start position. No line moves
// afterwards.
void setUpLevel(const char* levelString);
void computeTileSize();
int boardLeft();
int boardTop();
// Rotates random rows and columns of `current`, always from the same seed.
void scrambleBoard(int steps);
// How many shutters mask the frame's window around a grid of this shape.
int shutterCountFor(int columns, int rows);
