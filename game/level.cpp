#include "game/level.h"

#include <algorithm>

#include "game/animations.h"
#include "game/assets.h"
#include "game/boardview.h"
#include "game/layout.h"
#include "progress/record.h"
#include "progress/savefile.h"
#include "puzzle/board.h"
#include "puzzle/levels.h"
#include "runtime/framepump.h"

bool levelActive = false;

void prepareLevel(int levelIndex) {
    currentLevel = levelIndex;
    const LevelSlot& slot = progress.slots[levelIndex];
    StoredBoard stored{slot.letters, progress.histories[levelIndex]};
    setUpLevel(LevelCatalogue[levelIndex], slot.startFresh != 0 ? nullptr : &stored);
    layOutBoard();
}

void playLevel(int levelIndex) {
    clearScreen();
    prepareLevel(levelIndex);
    runLevelIntro();
    runLevelLoop();
}

void runLevelLoop() {
    levelActive = true;
    clearScreen();
    updateMatches();
    int last = ticks;
    for (;;) {
        for (int k = 0; k < 5 * (ticks - last); ++k) stepSlide();
        last = ticks;
        if (leftDown && !gesture.pressTaken) {
            if (pointerIn(layout::backButton)) {
                leftDown = 0;
                storeLevelProgress(false);
                sndMenuBack->play();
                levelActive = false;
                return;
            }
            if (pointerIn(layout::helpButton)) {
                leftDown = 0;
                sndMenuSelect->play();
                showHelpPages();
            } else if (pointerIn(layout::undoButton)) {
                leftDown = 0;
                if (!boardView.sliding && !board.history.empty()) {
                    sndRelease->play();
                    undoLastMove();
                }
            }
        }
        trackGesture();
        drawBoard();
        drawCursor();
        presentFrame();
        clearScreen();
        if (updateMatches()) {
            levelActive = false;
            runVictoryAnimation();
            return;
        }
    }
}

void showHelpPages() {
    leftDown = 0;
    int page = 0;
    for (;;) {
        imgHelp[page]->draw(0, 0);
        drawCursor();
        presentFrame();
        if (!leftDown) continue;
        leftDown = 0;
        if (pointerIn(layout::backButton)) {
            sndMenuBack->play();
            if (page == 0) return;
            --page;
        } else if (pointerIn(layout::helpButton)) {
            sndMenuSelect->play();
            if (page == layout::helpPageCount - 1) return;
            ++page;
        }
    }
}

void storeLevelProgress(bool solved) {
    finishSlide();
    LevelSlot& slot = progress.slots[currentLevel];
    slot.cleared = slot.cleared | (solved ? 1 : 0);
    slot.startFresh = solved ? 1 : 0;
    progress.histories[currentLevel] = board.history;
    std::copy_n(&board.current.cells[0][0], sizeof slot.letters, &slot.letters[0][0]);
    saveProgress();
}

void saveOnQuit() {
    if (levelActive) storeLevelProgress(false);
}
