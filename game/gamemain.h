#pragma once

// Loads progress and assets, then cycles through the screens; never returns.
[[noreturn]] void gameMain();

// The first half of gameMain: progress, sound setting, loading picture, assets, splash.
void startGame();
// The second half: title, then options, level select or fresh puzzles, for ever.
[[noreturn]] void runScreenCycle();
