/*
 * Shows the totals of the solved fresh puzzles as a table, a row of daily figures and three bars.
 * The figures are worked out once, when the screen is made, and draw only lays them out, so they
 * do not change while it is open. Its one button is back, and leaving returns to the screen below.
 */
#include "game/statistics.h"

#include <algorithm>
#include <string>

#include "game/focus.h"
#include "game/game.h"
#include "game/layout.h"
#include "game/text.h"
#include "progress/freshrecord.h"

namespace {

// A count in the table; nothing solved shows a dash.
std::string count(int n) { return n > 0 ? std::to_string(n) : "-"; }

class StatisticsScreen : public Screen {
public:
    explicit StatisticsScreen(Game& game)
        : Screen(game),
          background("gfx/statistics.png"),
          back("gfx/back.png"),
          bar("gfx/statBar.png"),
          focus(game.input(), {layout::optionsBack}, 0) {
        // Solves from before pars were kept learn theirs once, so that the chart counts them.
        if (learnMissingPars(freshRecord)) saveFresh();
        // Comes after the missing pars are filled in, since the counts against par are taken from
        // the record as it stands now.
        stats = freshStats(freshRecord, todayUtc());
    }

    void handle(const Event& event) override {
        // Back is the only button, so an activating key leaves without asking where the focus is.
        const bool leaving = (event.type == Event::KeyDown && (event.key.key == Key::Escape || activates(event.key))) ||
                             (event.type == Event::Press && layout::optionsBack.contains(event.at));
        if (event.type == Event::KeyDown) focus.navigate(event.key);
        if (!leaving) return;
        game.play(SoundId::MenuBack);
        // Last, so that nothing here uses the screen once it has been asked to go.
        game.leave();
    }

    void draw() override {
        const Assets& assets = game.assets();
        background.draw(0, 0);
        back.draw(layout::optionsBackAt.x, layout::optionsBackAt.y);
        const TextStyle cell{TextAlign::Centre, 0.85f, TextTone::Cream}, sum{TextAlign::Centre, 0.85f, TextTone::Gold};
        // Column sums gathered while the rows are drawn. Solves of 2, 0 and 5 in one row show as
        // 2, a dash and 5, with 7 in the fourth column.
        int byDifficulty[3] = {};
        for (int s = 0; s < freshSizeCount; ++s) {
            const float top = static_cast<float>(layout::statsRowTop(s));
            int all = 0;
            for (int d = 0; d < 3; ++d) {
                drawText(assets, count(stats.solved[s][d]), static_cast<float>(layout::statsColumnCentre[d]), top,
                         cell);
                all += stats.solved[s][d];
                byDifficulty[d] += stats.solved[s][d];
            }
            drawText(assets, count(all), static_cast<float>(layout::statsColumnCentre[3]), top, sum);
        }
        // The row after the last size holds the sums.
        const float allTop = static_cast<float>(layout::statsRowTop(freshSizeCount));
        for (int d = 0; d < 3; ++d)
            drawText(assets, count(byDifficulty[d]), static_cast<float>(layout::statsColumnCentre[d]), allTop, sum);
        drawText(assets, count(stats.total), static_cast<float>(layout::statsColumnCentre[3]), allTop, sum);

        // Written with std::to_string rather than count, so a streak of nothing reads 0 and not a
        // dash.
        const int daily[3] = {stats.daily.solved, stats.daily.streak, stats.daily.bestStreak};
        for (int k = 0; k < 3; ++k)
            drawText(assets, std::to_string(daily[k]), static_cast<float>(layout::statsDailyCentre[k]),
                     static_cast<float>(layout::statsDailyTop), {TextAlign::Centre, 1.2f, TextTone::Gold});

        const int bars[3] = {stats.atPar, stats.overByFew, stats.overByMore};
        // The 1 keeps the division below from being by zero when nothing has been solved against a
        // par.
        const int most = std::max({bars[0], bars[1], bars[2], 1});
        // Whole-number arithmetic, so the product comes before the division. Were the full width
        // 200, counts of 300, 30 and 1 would give 200, 20 and, raised from 0, 2.
        for (int k = 0; k < 3; ++k) {
            // A bar in proportion to the most; one solve still shows.
            const int width = bars[k] == 0 ? 0 : std::max(2, bars[k] * layout::statsBarMaxWidth / most);
            const float top = static_cast<float>(layout::statsBarTop(k));
            if (width > 0)
                bar.draw(static_cast<float>(layout::statsBarLeft), top, static_cast<float>(width),
                         static_cast<float>(layout::statsBarHeight));
            // Follows the bar's end by 6; a count of zero has no bar but still shows its number.
            drawText(assets, std::to_string(bars[k]), static_cast<float>(layout::statsBarLeft + width + 6), top,
                     {TextAlign::Left, 0.85f, TextTone::Cream});
        }
        // Drawn last, so that the focus mark lies over the pictures.
        focus.draw(assets);
    }

private:
    Image background, back, bar;
    Focus focus;
    FreshStats stats;
};

}  // namespace

std::unique_ptr<Screen> makeStatisticsScreen(Game& game) { return std::make_unique<StatisticsScreen>(game); }
