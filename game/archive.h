#pragma once

#include <memory>

#include "game/screen.h"

// The archive of the puzzle of the day: a calendar of its last days, each marked
// solved, solved in par, missed, and today. Any day can be played: a past one is
// played late and does not count in the streak.
std::unique_ptr<Screen> makeArchiveScreen(Game& game);
