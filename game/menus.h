#pragma once

#include <chrono>
#include <memory>
#include <optional>

#include "game/screen.h"
#include "puzzle/fresh.h"

// A puzzle asked for on the command line, opened as soon as the game has started.
struct AskedPuzzle {
    PuzzleId id;
    std::optional<DailyDay> day;  // set for a puzzle of the day
};

// The loading picture, then the shared pictures and sounds, the splash, and the title
// (with the puzzle asked for at start, if any, on top of it).
std::unique_ptr<Screen> makeLoadingScreen(Game& game, std::optional<AskedPuzzle> asked);
// The title: play, options, fresh puzzles; Escape closes the game where it can.
std::unique_ptr<Screen> makeTitleScreen(Game& game);
// Sound switch and progress reset.
std::unique_ptr<Screen> makeOptionsScreen(Game& game);
