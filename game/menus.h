#pragma once

// The title: sets titleChoice (0 level select, 1 options, 2 fresh puzzles) and returns.
void runTitleScreen();
// Sound switch and progress reset; returns when the player presses back.
void runOptionsScreen();
