#include "game/menus.h"

#include <memory>

#include "game/assets.h"
#include "game/gamemain.h"
#include "progress/record.h"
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
        if (pointerInRect(106, 264, 216, 310)) {
            titleChoice = 0;
            break;
        }
        if (pointerInRect(80, 350, 243, 400)) {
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
        back.draw(11, 426);
        if (progress.soundOn != 0) sndON.draw(99, 261);
        if (confirming) popup.draw(38, 176);
        drawCursor();
        presentFrame();
        if (!leftDown) continue;
        leftDown = 0;
        if (confirming) {
            if (pointerInRect(38 + 17, 176 + 68, 38 + 101, 176 + 106)) {
                sndMenuSelect->play();
                resetProgress();
                confirming = false;
            } else if (pointerInRect(38 + 142, 176 + 68, 38 + 228, 176 + 106)) {
                sndMenuBack->play();
                confirming = false;
            }
        } else if (pointerInRect(15, 430, 96, 463)) {
            sndMenuBack->play();
            return;
        } else if (pointerInRect(76, 250, 243, 303)) {
            progress.soundOn = progress.soundOn == 0 ? 1 : 0;
            saveProgress();
            setSoundEnabled(progress.soundOn != 0);
            sndMenuSelect->play();
        } else if (pointerInRect(88, 342, 235, 380)) {
            sndMenuSelect->play();
            confirming = true;
        }
    }
}
