#pragma once

// The title's choice: 0 the level select, 1 the options, 2 fresh puzzles.
extern int titleChoice;

// Loads progress and assets, then cycles through the screens; never returns.
[[noreturn]] void gameMain();

// The first half of gameMain: progress, sound setting, loading picture, assets, splash.
void startGame();
// The second half: title, then options, level select or fresh puzzles, for ever.
[[noreturn]] void runScreenCycle();
