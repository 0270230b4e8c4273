#pragma once

#include <cstdint>

#include "puzzle/levels.h"
#include "puzzle/move.h"

// One level's progress: 412 bytes, stored in the save file as it lies.
struct LevelSlot {
    int32_t reserved = 0;
    int32_t cleared = 0;     // solved at least once
    int32_t startFresh = 1;  // 1: next visit scrambles anew; 0: it resumes `letters` and the history
    char letters[gridLimit][gridLimit] = {};
};
static_assert(sizeof(LevelSlot) == 412, "a slot is stored as 412 bytes");

struct ProgressRecord {
    LevelSlot slots[levelCount];
    MoveHistory histories[levelCount];
    int32_t reservedHeader = 0;
    int32_t soundOn = 1;
};

extern ProgressRecord progress;

// Every level uncleared and new, every history empty; the sound setting is kept.
void resetProgress();

// Cleared levels as a whole percentage, 0 to 100.
int completionPercent();

// The level to play after level `index`: the next one, or after the last the first
// not yet cleared; -1 when every level is cleared.
int levelAfter(const ProgressRecord& record, int index);
