#pragma once

#include <span>

#include "puzzle/move.h"

// The score to beat on a level: the fewest slides known from its fixed start
// position (levelStart in puzzle/board.h), and the slides themselves.
struct LevelPar {
    int slides = 0;
    bool proven = false;  // no shorter solution exists
    std::span<const Move> solution;
};

// For level index 0..levelCount - 1.
LevelPar levelPar(int levelIndex);
