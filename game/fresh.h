#pragma once

#include <memory>

#include "game/screen.h"
#include "puzzle/fresh.h"

// What the fresh-puzzle screen had picked last, kept for the run by the screen that opens it.
struct FreshPicks {
    int size = 2;  // 4x4
    Difficulty difficulty = Difficulty::Medium;
};

// The fresh-puzzle screen: pick a size and a difficulty for a new puzzle (the best
// for them is shown), play today's, or go to the unfinished ones, the archive or the
// statistics.
std::unique_ptr<Screen> makeFreshScreen(Game& game, FreshPicks& picks);
