#include "game/menus.h"

#include <memory>
#include <vector>

#include "game/assets.h"
#include "game/focus.h"
#include "game/gamemain.h"
#include "progress/freshrecord.h"
#include "progress/record.h"
#include "progress/savefile.h"
#include "progress/scores.h"
#include "puzzle/board.h"
#include "runtime/framepump.h"
#include "runtime/platform.h"

namespace {

// The button chosen this frame by the keyboard (Enter or Space on the focus) or by a
// click in one of `buttons`, as an index; -1 for none. Escape counts as `escape`.
// A click anywhere is consumed.
int chooseButton(Focus& focus, const std::vector<Rect>& buttons, int escape) {
    KeyPress key;
    while (takeKey(key)) {
        if (key.key == Key::Escape) return escape;
        if (activates(key) && focus.index() >= 0) return focus.index();
        focus.navigate(key);
    }
    if (!leftDown) return -1;
    leftDown = 0;
    for (size_t k = 0; k < buttons.size(); ++k)
        if (pointerIn(buttons[k])) return static_cast<int>(k);
    return -1;
}

}  // namespace

TitleChoice runTitleScreen() {
    auto background = std::make_unique<Image>("gfx/mainmenu.png");
    Image fresh("gfx/titleFresh.png");
    currentLevel = -1;
    const std::vector<Rect> buttons = {layout::titlePlay, layout::titleOptions, layout::titleFresh};
    constexpr int quit = 3;  // Escape: close the game, where it can close itself
    Focus focus(buttons);
    for (;;) {
        background->draw(0, 0);
        fresh.draw(layout::titleFreshAt.x, layout::titleFreshAt.y);
        focus.draw();
        presentRestingFrame();
        int chosen = chooseButton(focus, buttons, quit);
        if (chosen == quit) {
            if (!platform().mayEndItself()) continue;
            quitGame();
        }
        if (chosen >= 0) {
            leftDown = 0;
            return static_cast<TitleChoice>(chosen);
        }
    }
}

void runOptionsScreen() {
    Image img("gfx/options.png");
    Image sndON("gfx/sndON.png");
    Image back("gfx/back.png");
    Image popup("gfx/confirm.png");
    Image noDevice("gfx/noSoundDevice.png");
    enum { Sound, Reset, Back };
    enum { Yes, No };
    const std::vector<Rect> buttons = {layout::optionsSound, layout::optionsReset, layout::optionsBack};
    const std::vector<Rect> answers = {layout::confirmYes, layout::confirmNo};
    Focus focus(buttons), answerFocus(answers, No);
    bool confirming = false;
    for (;;) {
        img.draw(0, 0);
        back.draw(layout::optionsBackAt.x, layout::optionsBackAt.y);
        if (progress.soundOn != 0) sndON.draw(layout::soundOnAt.x, layout::soundOnAt.y);
        // The switch still keeps the setting, for a run that has a device.
        if (!audioDeviceOpen()) noDevice.draw(layout::noSoundDeviceAt.x, layout::noSoundDeviceAt.y);
        if (confirming) popup.draw(layout::confirmAt.x, layout::confirmAt.y);
        (confirming ? answerFocus : focus).draw();
        presentRestingFrame();
        if (confirming) {
            int answer = -1;
            KeyPress key;
            while (answer < 0 && takeKey(key)) {
                if (key.key == Key::Letter && (key.letter == 'Y' || key.letter == 'N'))
                    answer = key.letter == 'Y' ? Yes : No;
                else if (key.key == Key::Escape) answer = No;
                else if (activates(key)) answer = answerFocus.index();
                else answerFocus.navigate(key);
            }
            if (answer < 0 && leftDown) {
                leftDown = 0;
                if (pointerIn(layout::confirmYes)) answer = Yes;
                else if (pointerIn(layout::confirmNo)) answer = No;
            }
            if (answer == Yes) {
                sndMenuSelect->play();
                resetProgress();
                saveProgress();  // a reset shown as done must also be done on disk
                resetScores();
                resetFresh();
                confirming = false;
            } else if (answer == No) {
                sndMenuBack->play();
                confirming = false;
            }
            continue;
        }
        switch (chooseButton(focus, buttons, Back)) {
            case Back: sndMenuBack->play(); return;
            case Sound:
                progress.soundOn = progress.soundOn == 0 ? 1 : 0;
                saveProgress();
                setSoundEnabled(progress.soundOn != 0);
                sndMenuSelect->play();
                break;
            case Reset:
                sndMenuSelect->play();
                confirming = true;
                // Asked from the keyboard, the answer starts on No.
                answerFocus = Focus(answers, No);
                if (keyboardInUse) answerFocus.moveTo(No);
                break;
            default: break;
        }
    }
}
