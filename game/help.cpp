#include "game/help.h"

#include <memory>

#include "game/focus.h"
#include "game/game.h"

namespace {

class HelpScreen : public Screen {
    enum { backButton, nextButton };

public:
    // The keyboard starts on Next (Done on the last page): Return reads on, and never
    // presses a Back that it does not show.
    explicit HelpScreen(Game& game)
        : Screen(game), focus(game.input(), {layout::backButton, layout::helpButton}, nextButton) {}

    void handle(const Event& event) override {
        bool back = false, next = false;
        if (event.type == Event::KeyDown) {
            const KeyPress& key = event.key;
            if (key.key == Key::Escape) {
                game.play(SoundId::MenuBack);
                game.leave();
                return;
            }
            back = key.key == Key::Left || (activates(key) && focus.index() == backButton);
            next = key.key == Key::Right || (activates(key) && focus.index() == nextButton);
            if (!back && !next) focus.navigate(key, false);
        } else if (event.type == Event::Press) {
            back = layout::backButton.contains(event.at);
            next = !back && layout::helpButton.contains(event.at);
        }
        if (back) {
            game.play(SoundId::MenuBack);
            if (page == 0) game.leave();
            else --page;
        } else if (next) {
            game.play(SoundId::MenuSelect);
            if (page == layout::helpPageCount - 1) game.leave();
            else ++page;
        }
    }

    // The puzzle's last slides are stored on time while the pages are read.
    void update(int now) override { game.puzzle().flushPendingStore(now); }
    int wakeTick(int) const override { return game.puzzle().pendingStoreTick(); }

    void draw() override {
        static const char* const pageFiles[layout::helpPageCount] = {"gfx/help1.png", "gfx/help2.png", "gfx/help3.png",
                                                                     "gfx/help4.png", "gfx/help5.png", "gfx/help6.png"};
        // Only the page shown is loaded: the pages are the largest pictures, and seldom seen.
        if (page != shownPage) {
            shown = std::make_unique<Image>(pageFiles[page]);
            shownPage = page;
        }
        shown->draw(0, 0);
        focus.draw(game.assets());
    }

private:
    Focus focus;
    int page = 0;
    std::unique_ptr<Image> shown;
    int shownPage = -1;
};

}  // namespace

std::unique_ptr<Screen> makeHelpScreen(Game& game) { return std::make_unique<HelpScreen>(game); }
