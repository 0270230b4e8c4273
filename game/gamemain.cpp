/*
 * Starts the game, then runs its screens as nested calls: each returns when it is done, and
 * control comes round to the title again. The hooks are set before anything is loaded.
 */
#include "game/gamemain.h"

#include "game/assets.h"
#include "game/fresh.h"
#include "game/level.h"
#include "game/levelselect.h"
#include "game/menus.h"
#include "game/settings.h"
#include "progress/freshrecord.h"
#include "progress/record.h"
#include "progress/savefile.h"
#include "progress/scores.h"
#include "runtime/display.h"
#include "runtime/framepump.h"

namespace {

// Closing the window keeps the level in play and the window's size and mode.
void storeOnQuit() {
    saveOnQuit();
    keepWindowSettings();
}

}  // namespace

void gameMain() {
    startGame();
    playPuzzleAskedAtStart();
    runScreenCycle();
}

void startGame() {
    quitHook = storeOnQuit;
    fatalHook = storeOnQuit;
    windowModeHook = keepWindowSettings;
    loadProgress();
    loadScores();
    loadFresh();
    setSoundEnabled(progress.soundOn != 0);
    loadCursor();
    {
        // The picture is needed only until its frame is presented; the block frees it before the
        // longer loading starts.
        Image loading("gfx/loading.png");
        loading.draw(0, 0);
        presentFrame();
    }
    loadAssets();
    static Sound* introSound = new Sound("sfx/splash.wav");  // kept for the run, like every shared sound
    introSound->play();
}

void runScreenCycle() {
    for (;;) {
        const TitleChoice choice = runTitleScreen();
        sndMenuSelect->play();
        // A choice that is neither options nor fresh puzzles leads to the level select.
        if (choice == TitleChoice::Options) runOptionsScreen();
        else if (choice == TitleChoice::Fresh) runFreshScreen();
        else runLevelSelect();
    }
}
