#pragma once

#include <memory>

#include "game/screen.h"

// The help pages; they leave when the player pages back from the first or on from
// the last. A puzzle in play is still stored on time while they are read.
std::unique_ptr<Screen> makeHelpScreen(Game& game);
