/*
 * Copies the level in play into its progress slot and saves the record, also on quitting.
 */
#include "progress/levelstore.h"

#include <algorithm>

#include "game/assets.h"
#include "progress/savefile.h"
#include "puzzle/board.h"
#include "puzzle/slide.h"

bool levelActive = false;

void storeLevelProgress(bool solved) {
    finishSlide();
    LevelSlot& slot = progress.slots[currentLevel];
    // Or-ing keeps an earlier solve when a replay is left unsolved.
    slot.cleared = slot.cleared | (solved ? 1 : 0);
    slot.startFresh = solved ? 1 : 0;
    progress.histories[currentLevel] = board.history;
    std::copy_n(&board.current[0][0], sizeof slot.letters, &slot.letters[0][0]);
    saveProgress();
}

void saveOnQuit() {
    if (levelActive) storeLevelProgress(false);
}
