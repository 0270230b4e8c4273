#pragma once

// True while a level is being played (its loop or the help pages opened from it).
extern bool levelActive;

// Stores the level being played into the record and writes the save file.
// A line still moving is finished first, so the board and history agree.
void storeLevelProgress(bool solved);

// The quit hook: stores the level being played, if any.
void saveOnQuit();
