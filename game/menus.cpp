/*
 * Runs the loading, title and options screens, from the first picture to the point where a menu
 * opens another screen. Loading gives way to the title, and a puzzle asked for at the start opens
 * above it. Title and options both turn an event into a button index through a shared row, then
 * act on that index by an enum listed in the same order as the row's rectangles. The options
 * change the shared progress record and store it at once, and while the reset question is open it
 * takes the events instead of the options' own row.
 */
#include "game/menus.h"

#include <memory>
#include <vector>

#include "game/focus.h"
#include "game/fresh.h"
#include "game/game.h"
#include "game/level.h"
#include "game/levelselect.h"
#include "progress/freshrecord.h"
#include "progress/record.h"
#include "progress/savefile.h"
#include "progress/scores.h"

namespace {

// A row of buttons chosen by a press on one or by the keyboard's focus (Enter or
// Space); Escape chooses `escape`.
class ButtonRow {
public:
    // Members are set up in the order they are declared, so `buttons` copies the parameter before
    // `focus` takes it by move. With `focus` declared first, the copy would be made from an
    // emptied vector.
    ButtonRow(const InputState& input, std::vector<Rect> buttons, int escape, int first = 0)
        : buttons(buttons), focus(input, std::move(buttons), first), escape(escape) {}

    // The button the event chose, as an index; -1 for none.
    int choose(const Event& event) {
        // Escape is tested first, so it gives `escape` wherever the focus is. A key that neither
        // escapes nor activates goes to the focus, and the result is then -1.
        if (event.type == Event::KeyDown) {
            if (event.key.key == Key::Escape) return escape;
            if (activates(event.key) && focus.index() >= 0) return focus.index();
            focus.navigate(event.key);
        } else if (event.type == Event::Press) {
            // Where rectangles overlap, the one listed first wins.
            for (size_t k = 0; k < buttons.size(); ++k)
                if (buttons[k].contains(event.at)) return static_cast<int>(k);
        }
        return -1;
    }

    std::vector<Rect> buttons;
    Focus focus;
    // May lie outside the row: the title passes 3 with three buttons, so that no press or focused
    // button can give the same answer.
    int escape;
};

// Works in two steps: draw sets `shown` once the picture is drawn, and only an update after that
// does the loading.
class LoadingScreen : public Screen {
public:
    LoadingScreen(Game& game, std::optional<AskedPuzzle> asked) : Screen(game), asked(std::move(asked)) {}

    void draw() override {
        // The pointer first, so that even the loading frame shows it.
        if (!loading) {
            game.loadCursor();
            loading = std::make_unique<Image>("gfx/loading.png");
        }
        loading->draw(0, 0);
        shown = true;
    }
    bool animating() const override { return true; }
    void update(int) override {
        if (!shown) return;  // the loading picture shows while the rest loads
        game.loadAssets();
        game.play(SoundId::Splash);
        game.replace(makeTitleScreen(game));
        if (asked) game.enter(makeFreshLevelScreen(game, asked->id, asked->day));
    }

private:
    std::optional<AskedPuzzle> asked;
    std::unique_ptr<Image> loading;
    bool shown = false;
};

class TitleScreen : public Screen {
public:
    explicit TitleScreen(Game& game)
        : Screen(game),
          background("gfx/mainmenu.png"),
          fresh("gfx/titleFresh.png"),
          row(game.input(), {layout::titlePlay, layout::titleOptions, layout::titleFresh}, quit) {
        // The level select opens on the current puzzle's level, and falls back to scores.lastLevel
        // when that is negative.
        game.puzzle().forgetLevel();
    }

    void resumed() override {
        game.puzzle().forgetLevel();
        // The focus is built anew on each return, from the row's own copy of the rectangles, so it
        // does not stay on the button last used.
        row.focus = Focus(game.input(), row.buttons);
    }

    void handle(const Event& event) override {
        const int chosen = row.choose(event);
        if (chosen < 0) return;
        if (chosen == quit) {
            // Where the game may not end itself, Escape does nothing here and makes no sound.
            if (platform().mayEndItself()) game.theLoop().quit();
            return;
        }
        game.play(SoundId::MenuSelect);
        if (chosen == options) game.enter(makeOptionsScreen(game));
        else if (chosen == freshPuzzles) game.enter(makeFreshScreen(game, picks));
        else game.enter(makeLevelSelect(game));
    }

    void draw() override {
        background.draw(0, 0);
        fresh.draw(layout::titleFreshAt.x, layout::titleFreshAt.y);
        row.focus.draw(game.assets());
    }

private:
    // The first three follow the order of the rectangles given to `row`; `quit` comes after them
    // and has no button.
    enum { levels, options, freshPuzzles, quit };  // quit: Escape closes the game, where it can close itself
    Image background, fresh;
    ButtonRow row;
    FreshPicks picks;  // kept for the run, as the title is
};

// The reset question over the options: Y or N, its buttons, Escape for No.
class ResetQuestion {
public:
    // Yes and No are also the button indices 0 and 1, so an index from the row converts directly;
    // None stands for its -1.
    enum Answer { Yes, No, None };
    ResetQuestion(const InputState& input, bool fromKeyboard)
        : row(input, {layout::confirmYes, layout::confirmNo}, No, No) {
        // Asked from the keyboard, the answer starts on No.
        if (fromKeyboard) row.focus.moveTo(No);
    }

    Answer answer(const Event& event) {
        // Y and N answer at once, wherever the focus is, and never reach the row.
        if (event.type == Event::KeyDown && event.key.key == Key::Letter &&
            (event.key.letter == 'Y' || event.key.letter == 'N'))
            return event.key.letter == 'Y' ? Yes : No;
        const int chosen = row.choose(event);
        return chosen < 0 ? None : static_cast<Answer>(chosen);
    }

    ButtonRow row;
};

class OptionsScreen : public Screen {
public:
    explicit OptionsScreen(Game& game)
        : Screen(game),
          background("gfx/options.png"),
          soundOn("gfx/sndON.png"),
          back("gfx/back.png"),
          popup("gfx/confirm.png"),
          noDevice("gfx/noSoundDevice.png"),
          noDeviceSwitch("gfx/sndNoDevice.png"),
          row(game.input(), {layout::optionsSound, layout::optionsReset, layout::optionsBack}, Back) {}

    void handle(const Event& event) override {
        // While the question is open every event ends here, so a press on an option behind it has
        // no effect.
        if (question) {
            const ResetQuestion::Answer answer = question->answer(event);
            if (answer == ResetQuestion::Yes) {
                game.play(SoundId::MenuSelect);
                resetProgress();
                saveProgress();  // a reset shown as done must also be done on disk
                resetScores();
                resetFresh();
                question.reset();
            } else if (answer == ResetQuestion::No) {
                game.play(SoundId::MenuBack);
                question.reset();
            }
            return;
        }
        switch (row.choose(event)) {
            case Back:
                game.play(SoundId::MenuBack);
                game.leave();
                break;
            case Sound:
                // Any value other than 0 counts as on and becomes 0; 0 becomes 1.
                progress.soundOn = progress.soundOn == 0 ? 1 : 0;
                saveProgress();
                // Switched before the click is played, so the click follows the new setting rather
                // than the old one.
                setSoundEnabled(progress.soundOn != 0);
                game.play(SoundId::MenuSelect);
                break;
            case Reset:
                game.play(SoundId::MenuSelect);
                question.emplace(game.input(), game.keyboardInUse());
                break;
            default: break;
        }
    }

    void draw() override {
        background.draw(0, 0);
        back.draw(layout::optionsBackAt.x, layout::optionsBackAt.y);
        // Without a device nothing can be heard: the switch says so whatever the setting,
        // which it still keeps for a run that has one.
        if (!audioDeviceOpen()) {
            noDeviceSwitch.draw(layout::soundOnAt.x, layout::soundOnAt.y);
            noDevice.draw(layout::noSoundDeviceAt.x, layout::noSoundDeviceAt.y);
        } else if (progress.soundOn != 0) {
            soundOn.draw(layout::soundOnAt.x, layout::soundOnAt.y);
        }
        // Drawn after the options so that it covers them; only the row that is taking events shows
        // its focus.
        if (question) popup.draw(layout::confirmAt.x, layout::confirmAt.y);
        (question ? question->row.focus : row.focus).draw(game.assets());
    }

private:
    // Same order as the rectangles given to `row`. Back is also what Escape chooses, so both leave
    // by the same case.
    enum { Sound, Reset, Back };
    Image background, soundOn, back, popup, noDevice, noDeviceSwitch;
    ButtonRow row;
    // Holds a value only while the question is open, and is made anew each time, so no earlier
    // focus carries over.
    std::optional<ResetQuestion> question;
};

}  // namespace

std::unique_ptr<Screen> makeLoadingScreen(Game& game, std::optional<AskedPuzzle> asked) {
    return std::make_unique<LoadingScreen>(game, std::move(asked));
}

std::unique_ptr<Screen> makeTitleScreen(Game& game) { return std::make_unique<TitleScreen>(game); }

std::unique_ptr<Screen> makeOptionsScreen(Game& game) { return std::make_unique<OptionsScreen>(game); }
