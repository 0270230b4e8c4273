/*
 * Lists the fresh puzzles left unfinished, one row each, and opens the one chosen. refresh copies
 * them from the shared record and lays out the rows with the back button after them; input and
 * drawing then work from that copy. Opening a puzzle puts its screen on top of this one, and when
 * that leaves, resumed takes a new copy, because playing may have changed the record.
 */
#include "game/unfinished.h"

#include <algorithm>
#include <string>
#include <vector>

#include "game/focus.h"
#include "game/game.h"
#include "game/layout.h"
#include "game/level.h"
#include "game/text.h"
#include "progress/freshrecord.h"

namespace {

// A puzzle of the day is named by its day as far back as the game resumes it as one.
constexpr int dayReach = 366;

// One index serves shown, rects and the focus: a row's number is its puzzle's place in shown, and
// the number after the last row is back. With three puzzles, 0 to 2 are rows and 3 is back.
class UnfinishedScreen : public Screen {
public:
    // The focus starts without buttons, as they depend on the record; refresh sets them once the
    // members exist.
    explicit UnfinishedScreen(Game& game)
        : Screen(game),
          background("gfx/unfinished.png"),
          back("gfx/back.png"),
          row("gfx/listRow.png"),
          focus(game.input(), {}, 0) {
        refresh();
    }

    // Back from one played: solved, it has left the list; left again, it is the newest.
    void resumed() override {
        // The list is renewed before the focus moves, so that 0 refers to the new rows. With none
        // left, 0 is the back button.
        refresh();
        focus.moveTo(0);
    }

    void handle(const Event& event) override {
        // Keys and presses both end in an index, acted on below in one place; -1 means nothing was
        // chosen.
        int chosen = -1;
        if (event.type == Event::KeyDown) {
            if (event.key.key == Key::Escape) chosen = backIndex();
            else if (activates(event.key) && focus.index() >= 0) chosen = focus.index();
            else focus.navigate(event.key);
        } else if (event.type == Event::Press) {
            // The rectangles include back, so a press on it gives backIndex() without a test of
            // its own.
            for (size_t k = 0; k < rects.size(); ++k)
                if (rects[k].contains(event.at)) chosen = static_cast<int>(k);
        }
        if (chosen < 0) return;
        // Has to be settled before shown is indexed, as back's index is one past its end.
        if (chosen == backIndex()) {
            game.play(SoundId::MenuBack);
            game.leave();
            return;
        }
        game.play(SoundId::MenuSelect);
        // Opened by its ID: it resumes, for its day if it was a puzzle of the day.
        game.enter(makeFreshLevelScreen(game, shown[chosen].id, std::nullopt));
    }

    void draw() override {
        const Assets& assets = game.assets();
        background.draw(0, 0);
        back.draw(layout::optionsBackAt.x, layout::optionsBackAt.y);
        if (shown.empty())
            drawText(assets, "Nothing is left unfinished", layout::screenWidth / 2.0f,
                     static_cast<float>(layout::unfinishedRow(0).top + 7), {TextAlign::Centre, 1, TextTone::Cream});
        // Taken once for the whole list, so that the rows are dated against the same day even
        // around midnight.
        const std::chrono::sys_days today = todayUtc();
        for (size_t k = 0; k < shown.size(); ++k) {
            const UnfinishedFresh& u = shown[k];
            const Rect& r = rects[k];
            row.draw(r.left - 1, r.top - 1);
            const float top = static_cast<float>(r.top + 8), left = static_cast<float>(r.left + 10),
                        right = static_cast<float>(r.right - 10);
            const std::string id = formatPuzzleId(u.id);
            const size_t count = u.history.size();
            const std::string moves = std::to_string(count) + (count == 1 ? " move" : " moves");
            drawText(assets, id, left, top, {TextAlign::Left, 0.85f, TextTone::Cream});
            drawText(assets, moves, right, top, {TextAlign::Right, 0.85f, TextTone::Cream});
            // A puzzle of the day says its day, between the two.
            if (u.daily)
                if (std::optional<std::chrono::sys_days> day = dayOfDailyPuzzle(u.id, today, dayReach)) {
                    // The day is centred in the gap the two texts leave. If the ID ends at 100 and
                    // the moves begin at 240, its middle is at 170.
                    const float from = left + textWidth(assets, id, 0.85f),
                                to = right - textWidth(assets, moves, 0.85f);
                    drawText(assets, formatDate(*day), (from + to) / 2, top + 1.5f,
                             {TextAlign::Centre, 0.65f, TextTone::Gold});
                }
        }
        focus.draw(assets);
    }

private:
    int backIndex() const { return static_cast<int>(shown.size()); }

    // Rebuilds shown, rects and the focus's buttons together; changing one alone would make a row
    // open the wrong puzzle.
    void refresh() {
        // The cap also holds for a record with more entries; those past it are not listed.
        const size_t count = std::min(freshRecord.unfinished.size(), maxUnfinished);
        shown.assign(freshRecord.unfinished.begin(), freshRecord.unfinished.begin() + static_cast<long>(count));
        rects.clear();
        for (size_t k = 0; k < shown.size(); ++k) rects.push_back(layout::unfinishedRow(static_cast<int>(k)));
        // Must stay last, since backIndex() counts on it. It is there for an empty list too, so
        // the focus always has a button.
        rects.push_back(layout::optionsBack);
        focus.setButtons(rects);
    }

    Image background, back, row;
    std::vector<UnfinishedFresh> shown;  // newest first
    std::vector<Rect> rects;             // a row each, then back
    Focus focus;
};

}  // namespace

std::unique_ptr<Screen> makeUnfinishedScreen(Game& game) { return std::make_unique<UnfinishedScreen>(game); }
