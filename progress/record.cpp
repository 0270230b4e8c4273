/*
 * Holds the progress record in memory and derives completion and the next level from it.
 */
#include "progress/record.h"

ProgressRecord progress;

void resetProgress() {
    int32_t soundOn = progress.soundOn;
    // The default record would turn the sound back on, hence the copy.
    progress = ProgressRecord();
    progress.soundOn = soundOn;
}

int completionPercent() {
    int cleared = 0;
    for (const LevelSlot& slot : progress.slots)
        if (slot.cleared != 0) ++cleared;
    // The single-precision step is part of the shown figure: 3 levels show 3, not 4.
    float fraction = static_cast<float>(static_cast<double>(cleared) / levelCount);
    return static_cast<int>(static_cast<double>(fraction) * 100.0);
}

int levelAfter(const ProgressRecord& record, int index) {
    if (index + 1 < levelCount) return index + 1;
    // The scan includes `index` itself, so an uncleared last level can come up again.
    for (int k = 0; k < levelCount; ++k)
        if (!record.slots[k].cleared) return k;
    return -1;
}
