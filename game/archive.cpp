/*
 * Shows a calendar of daily puzzles and starts the level for the day chosen. Each refresh rebuilds
 * the list of days and a parallel list of rectangles, which holds one entry more, for the back
 * button. One index therefore names the same thing in hit testing, in the keyboard focus and in
 * the choice that follows. Presses and keys both end in that choice, which either leaves the
 * screen or enters a level, and coming back refreshes everything because the results or the date
 * may have changed.
 */
#include "game/archive.h"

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

constexpr const char* monthNames[12] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                        "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
constexpr const char* weekdayNames[7] = {"Mon", "Tue", "Wed", "Thu", "Fri", "Sat", "Sun"};

// The days, after the part of a week before the first, fit the calendar's rows.
static_assert(archiveDays + 6 <= layout::archiveColumns * layout::archiveRows);

// Column of a day in a week that begins on Monday. The library's encoding counts from Sunday as 0,
// so adding 6 modulo 7 turns Monday's 1 into 0 and Sunday's 0 into 6.
int mondayBased(std::chrono::sys_days day) {
    return static_cast<int>((std::chrono::weekday(day).c_encoding() + 6) % 7);
}

// What the day holds, in two lines: its date and puzzle, then how it stands.
std::pair<std::string, std::string> describe(const ArchiveDay& d, bool today) {
    std::string first = formatDate(d.day) + " " + weekdayNames[mondayBased(d.day)] + "  " + formatPuzzleId(d.id);
    std::string second;
    // A slide count above zero is what marks the day as solved; the par is added only when one is
    // known.
    if (d.slides > 0) {
        second = std::string(d.late ? "solved late" : "solved") + " in " + std::to_string(d.slides);
        if (d.par > 0) second += ", par " + std::to_string(d.par);
    } else {
        second = today ? "today's: not solved yet" : "missed: play it late";
    }
    return {first, second};
}

class ArchiveScreen : public Screen {
public:
    explicit ArchiveScreen(Game& game)
        : Screen(game),
          background("gfx/archive.png"),
          back("gfx/back.png"),
          missed("gfx/dayMissed.png"),
          open("gfx/dayOpen.png"),
          solved("gfx/daySolved.png"),
          ring("gfx/dayToday.png"),
          focus(game.input(), {}, archiveDays - 1) {
        // Runs last because it hands the focus its rectangles; until then the focus has none, only
        // its starting index.
        refresh();
    }

    // Back from a day played: it may be solved now, or a new day may have begun.
    void resumed() override { refresh(); }

    void handle(const Event& event) override {
        if (event.type == Event::Press) {
            // The back button is the last cell, so this one loop serves it too.
            for (size_t k = 0; k < cells.size(); ++k)
                if (cells[k].contains(event.at)) return choose(static_cast<int>(k));
            return;
        }
        if (event.type != Event::KeyDown) return;
        const KeyPress& key = event.key;
        if (key.key == Key::Escape) return choose(backIndex());
        if (activates(key) && focus.index() >= 0) return choose(focus.index());
        // Keys that the focus takes itself end here; what is left is checked for arrows, which
        // move over the calendar by date.
        if (focus.navigate(key, false)) return;
        int step = 0;
        if (key.key == Key::Left) step = -1;
        if (key.key == Key::Right) step = 1;
        // Up and Down move by a whole row of days, Left and Right by one day, running on from the
        // end of a row to the start of the next.
        if (key.key == Key::Up) step = -layout::archiveColumns;
        if (key.key == Key::Down) step = layout::archiveColumns;
        if (step == 0) return;
        // The first arrow shows where the focus is; on back, any arrow comes to today.
        const int at = focus.index();
        if (!focus.showing() || at < 0 || at == backIndex())
            return focus.moveTo(at < 0 || at == backIndex() ? today() : at);
        // A step beyond either end stops at the oldest day or at today, so the arrows never land
        // on the back button, whose index is one past today.
        focus.moveTo(std::clamp(at + step, 0, today()));
    }

    void draw() override {
        const Assets& assets = game.assets();
        background.draw(0, 0);
        back.draw(layout::optionsBackAt.x, layout::optionsBackAt.y);
        for (size_t k = 0; k < days.size(); ++k) {
            const ArchiveDay& d = days[k];
            const Rect& r = cells[k];
            const Image& face = d.state == DayState::Missed ? missed : d.state == DayState::Open ? open : solved;
            face.draw(r.left, r.top);
            if (static_cast<int>(k) == today()) ring.draw(r.left - 2, r.top - 2);
            // The first of a month says which month; the others their day.
            const unsigned dayOfMonth = static_cast<unsigned>(std::chrono::year_month_day(d.day).day());
            // The oldest day names its month as well, since no first of the month may stand before
            // it. If that day is 14 March its label is "Mar 14", while 1 April further on is just
            // "Apr".
            const bool first = dayOfMonth == 1 || k == 0;
            const std::string label =
                first ? monthNames[static_cast<unsigned>(std::chrono::year_month_day(d.day).month()) - 1] +
                            std::string(dayOfMonth == 1 ? "" : " " + std::to_string(dayOfMonth))
                      : std::to_string(dayOfMonth);
            drawText(assets, label, (r.left + r.right + 1) / 2.0f, r.top + 7.0f,
                     {TextAlign::Centre, first ? 0.7f : 0.9f, first ? TextTone::Gold : TextTone::Cream});
            if (d.state == DayState::SolvedAtPar) assets.levPar->draw(r.right - 10, r.top - 5);
        }
        // The day under the pointer, else the one the keyboard is on, else today.
        int shown = focus.showing() && focus.index() < backIndex() ? focus.index() : today();
        // The pointer overrides the keyboard. The loop stops before the back button, which has a
        // cell but no entry in the days.
        for (int k = 0; k < backIndex(); ++k)
            if (game.pointerIn(cells[k])) shown = k;
        const auto [first, second] = describe(days[shown], shown == today());
        const float middle = layout::screenWidth / 2.0f;
        drawText(assets, first, middle, layout::archiveDetailTop, {TextAlign::Centre, 0.8f, TextTone::Gold});
        drawText(assets, second, middle, layout::archiveDetailTop + 0.8f * textLineHeight,
                 {TextAlign::Centre, 0.8f, TextTone::Cream});
        focus.draw(assets);
    }

private:
    int today() const { return static_cast<int>(days.size()) - 1; }
    int backIndex() const { return static_cast<int>(days.size()); }

    // The order matters: the date gives the days, the days give the cells, and the focus gets the
    // finished cells. The days must not be empty, as the first of them sets where the calendar
    // begins.
    void refresh() {
        // Solves from before pars were kept learn theirs once, so that each day can say.
        if (learnMissingPars(freshRecord)) saveFresh();
        todayDate = todayUtc();
        days = archive(freshRecord, todayDate);
        cells.clear();
        // Blank cells before the oldest day. If it is a Wednesday, lead is 2 and the day at k = 5
        // goes to cell 7, counting from 0 along the rows.
        const int lead = mondayBased(days.front().day);
        for (size_t k = 0; k < days.size(); ++k) {
            const int at = lead + static_cast<int>(k);
            cells.push_back(layout::archiveCell(at / layout::archiveColumns, at % layout::archiveColumns));
        }
        // Must come after all the days, because backIndex() takes the number of days as its place.
        cells.push_back(layout::optionsBack);
        focus.setButtons(cells);
    }

    void choose(int index) {
        if (index == backIndex()) {
            game.play(SoundId::MenuBack);
            game.leave();
            return;
        }
        game.play(SoundId::MenuSelect);
        const ArchiveDay& d = days[index];
        // A day counts as late when it differs from the date of the last refresh, the same refresh
        // that decided which day the calendar shows as today.
        game.enter(makeFreshLevelScreen(game, d.id, DailyDay{d.day, d.day != todayDate}));
    }

    Image background, back, missed, open, solved, ring;
    std::chrono::sys_days todayDate;
    std::vector<ArchiveDay> days;  // oldest first, today last
    std::vector<Rect> cells;       // a day's each, then back
    Focus focus;
};

}  // namespace

std::unique_ptr<Screen> makeArchiveScreen(Game& game) { return std::make_unique<ArchiveScreen>(game); }
