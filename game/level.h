#pragma once

#include <chrono>
#include <memory>
#include <optional>

#include "game/screen.h"
#include "puzzle/fresh.h"

// A puzzle on screen: its intro, then play (drag or keys, undo, redo, restart,
// hint, help) until it is left or solved, then its victory. Leaving or solving it
// returns to the screen it was opened from.
// Catalogue level `index`: its stored board or its fresh start.
std::unique_ptr<Screen> makeLevelScreen(Game& game, int index);
// A fresh puzzle, resumed if it is kept unfinished; `day` for a puzzle of the day.
std::unique_ptr<Screen> makeFreshLevelScreen(Game& game, const PuzzleId& id, std::optional<DailyDay> day);
