#pragma once

// True while a level is being played (its loop or the help pages opened from it).
extern bool levelActive;

// Makes the level the one being played: its stored board or its fresh start, laid out at rest.
void prepareLevel(int levelIndex);
// Sets up the level, runs its intro and its loop; returns when it is left or solved.
void playLevel(int levelIndex);
void runLevelLoop();
// The help pages; returns when the player pages back from the first or on from the last.
void showHelpPages();

// Stores the level being played into the record and writes the save file.
// A line still moving is finished first, so the board and history agree.
void storeLevelProgress(bool solved);
// A slide or an undo has come to rest: the level is to be stored soon, so that a
// crash or a kill loses little.
void noteBoardChanged();
// Stores the level if a change waits, no line is moving and the last such store is
// at least a second (100 ticks) before `now`; called every frame of the level.
void flushPendingSave(int now);
// The tick at which flushPendingSave will store a waiting change; noWakeTick when none waits.
int pendingSaveTick();
// The quit hook: stores the level being played, if any.
void saveOnQuit();
