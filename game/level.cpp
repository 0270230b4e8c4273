#include "game/level.h"

#include "game/animations.h"
#include "game/assets.h"
#include "progress/levelstore.h"
#include "puzzle/board.h"
#include "puzzle/levels.h"
#include "puzzle/matching.h"
#include "puzzle/slide.h"
#include "puzzle/undo.h"
#include "runtime/framepump.h"

void playLevel(int levelIndex) {
    currentLevel = levelIndex;
    clearScreen();
    setUpLevel(LevelCatalogue[levelIndex]);
    board.shutterCount = shutterCountFor(board.columnCount, board.rowCount);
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
        if (leftDown && !pressTaken) {
            if (pointerInRect(28, 442, 104, 471)) {
                leftDown = 0;
                storeLevelProgress(false);
                sndMenuBack->play();
                levelActive = false;
                return;
            }
            if (pointerInRect(214, 442, 290, 471)) {
                leftDown = 0;
                sndMenuSelect->play();
                showHelpPages();
            } else if (pointerInRect(128, 419, 196, 481)) {
                leftDown = 0;
                if (!board.sliding && !board.history.empty()) {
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
        if (pointerInRect(28, 442, 104, 471)) {
            sndMenuBack->play();
            if (page == 0) return;
            --page;
        } else if (pointerInRect(214, 442, 290, 471)) {
            sndMenuSelect->play();
            if (page == 3) return;
            ++page;
        }
    }
}
