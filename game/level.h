#pragma once

// Sets up the level, runs its intro and its loop; returns when it is left or solved.
void playLevel(int levelIndex);
void runLevelLoop();
// Four help pages; returns when the player pages back from the first or on from the last.
void showHelpPages();
