#include "game/menus.h"

#include <memory>

#include "game/assets.h"
#include "game/gamemain.h"
#include "progress/record.h"
#include "puzzle/board.h"
#include "progress/savefile.h"
#include "runtime/framepump.h"

void runTitleScreen() {
    auto background = std::make_unique<Image>("gfx/mainmenu.png");
    currentLevel = -1;
    for (;;) {
        background->draw(0, 0);
        drawCursor();
        presentFrame();
        if (!leftDown) continue;
        leftDown = 0;
        if (pointerIn(layout::titlePlay)) {
            titleChoice = 0;
            break;
        }
        if (pointerIn(layout::titleOptions)) {
            titleChoice = 1;
            break;
        }
    }
    leftDown = 0;
}

void runOptionsScreen() {
    Image img("gfx/options.png");
    Image sndON("gfx/sndON.png");
    Image back("gfx/back.png");
    Image popup("gfx/confirm.png");
    bool confirming = false;
    for (;;) {
        img.draw(0, 0);
        back.draw(layout::optionsBackAt.x, layout::optionsBackAt.y);
        if (progress.soundOn != 0) sndON.draw(layout::soundOnAt.x, layout::soundOnAt.y);
        if (confirming) popup.draw(layout::confirmAt.x, layout::confirmAt.y);
        drawCursor();
        presentFrame();
        if (!leftDown) continue;
        leftDown = 0;
        if (confirming) {
            if (pointerIn(layout::confirmYes)) {
                sndMenuSelect->play();
                resetProgress();
                confirming = false;
            } else if (pointerIn(layout::confirmNo)) {
                sndMenuBack->play();
                confirming = false;
            }
        } else if (pointerIn(layout::optionsBack)) {
            sndMenuBack->play();
            return;
        } else if (pointerIn(layout::optionsSound)) {
            progress.soundOn = progress.soundOn == 0 ? 1 : 0;
            saveProgress();
            setSoundEnabled(progress.soundOn != 0);
            sndMenuSelect->play();
        } else if (pointerIn(layout::optionsReset)) {
            sndMenuSelect->play();
            confirming = true;
        }
    }
}
