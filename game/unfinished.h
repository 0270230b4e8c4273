#pragma once

#include <memory>

#include "game/screen.h"

// The fresh puzzles left unfinished, newest first, with their moves so far: choosing
// one plays on where it was left.
std::unique_ptr<Screen> makeUnfinishedScreen(Game& game);
