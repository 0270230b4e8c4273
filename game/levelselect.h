#pragma once

#include <memory>

#include "game/screen.h"

// All 75 levels in pages of 15.
std::unique_ptr<Screen> makeLevelSelect(Game& game);
