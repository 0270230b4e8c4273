#pragma once

#include <memory>

#include "game/screen.h"

// What the fresh puzzles solved add up to: by size and difficulty, the puzzle of the
// day's days and streaks, and the solves against par.
std::unique_ptr<Screen> makeStatisticsScreen(Game& game);
