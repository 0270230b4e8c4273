/*
 * Shows the menu where a fresh puzzle's size and difficulty are picked, and from which new, daily
 * and unfinished puzzles, the archive and the statistics are opened. Key presses and pointer
 * presses both come down to an index into one list of buttons, which choose then acts on. The
 * order of that list, the button constants and the ranges tested in choose must therefore change
 * together. The picks are held by reference, so they must outlive the screen, and what is chosen
 * here remains in them after it closes.
 */
#include "game/fresh.h"

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "game/archive.h"
#include "game/focus.h"
#include "game/game.h"
#include "game/layout.h"
#include "game/level.h"
#include "game/statistics.h"
#include "game/text.h"
#include "game/unfinished.h"
#include "progress/freshrecord.h"

namespace {

// Indexed by the Difficulty value, so the order must match it. The first letter is also part of
// the name of the picture that marks the choice, so renaming an entry can change which file is
// loaded.
constexpr const char* difficultyNames[3] = {"Easy", "Medium", "Hard"};

void drawFigure(const Assets& assets, int value, ivec2 centre) {
    const std::string text = std::to_string(value);
    const int step = layout::levelDigitStep;
    // Starts half the text's width left of the centre, and one pixel more: with a step of 10, "12"
    // would start 11 to the left.
    drawGlyphs(assets, text, centre.x - static_cast<int>(text.size()) * step / 2 - 1, centre.y, step);
}

// Buttons in reading order: the sizes, the difficulties, new, today's, resume, then
// the bottom row: back, archive, statistics.
std::vector<Rect> freshButtons() {
    std::vector<Rect> buttons;
    for (int s = 0; s < freshSizeCount; ++s) buttons.push_back(layout::freshSize(s));
    for (int d = 0; d < 3; ++d) buttons.push_back(layout::freshDifficulty(d));
    buttons.insert(buttons.end(), {layout::freshNew, layout::freshDaily, layout::freshResume, layout::optionsBack,
                                   layout::freshArchive, layout::freshStatistics});
    return buttons;
}
// The 3 stands for the difficulties, which follow the sizes. With seven sizes, 0 to 6 are sizes, 7
// to 9 difficulties and 10 is the new button.
constexpr int newButton = freshSizeCount + 3, dailyButton = newButton + 1, resumeButton = newButton + 2,
              backButton = newButton + 3, archiveButton = newButton + 4, statisticsButton = newButton + 5;

// "2026-12-14, next in 7h 05m": the day of today's puzzle and the time to the next.
std::string dailyLine(std::chrono::system_clock::time_point now) {
    // Cutting the system clock's time down to whole days gives the date in UTC, not in the
    // player's own time zone.
    return formatDate(std::chrono::floor<std::chrono::days>(now)) + ", next in " + formatUntilNextDaily(now);
}

class FreshScreen : public Screen {
public:
    // The focus is built from the buttons member, which works because buttons is declared before
    // it and so is initialised first. It starts on the new button, so Enter deals a puzzle
    // straight away.
    FreshScreen(Game& game, FreshPicks& picks)
        : Screen(game),
          picks(picks),
          background("gfx/fresh.png"),
          back("gfx/back.png"),
          resumeOff("gfx/freshResumeOff.png"),
          buttons(freshButtons()),
          focus(game.input(), buttons, newButton) {
        for (int s = 0; s < freshSizeCount; ++s)
            sizePicks[s] = std::make_unique<Image>(("gfx/freshPick" + std::to_string(s) + ".png").c_str());
        for (int d = 0; d < 3; ++d)
            difficultyPicks[d] =
                std::make_unique<Image>((std::string("gfx/freshPick") + difficultyNames[d][0] + ".png").c_str());
    }

    void handle(const Event& event) override {
        // -1 means that nothing was chosen. The letter shortcuts are tried before the focused
        // button, and a key that is none of these is offered to navigate.
        int chosen = -1;
        if (event.type == Event::KeyDown) {
            const KeyPress& key = event.key;
            if (key.key == Key::Escape) chosen = backButton;
            else if (key.key == Key::Letter && !key.ctrl && key.letter == 'A') chosen = archiveButton;
            else if (key.key == Key::Letter && !key.ctrl && key.letter == 'S') chosen = statisticsButton;
            else if (key.key == Key::Letter && !key.ctrl && key.letter == 'U') chosen = resumeButton;
            else if (activates(key) && focus.index() >= 0) chosen = focus.index();
            else focus.navigate(key);
        } else if (event.type == Event::Press) {
            for (size_t b = 0; b < buttons.size(); ++b)
                if (buttons[b].contains(event.at)) chosen = static_cast<int>(b);
        }
        if (chosen >= 0) choose(chosen);
    }

    // The day's line changes once a minute: the screen wakes for it then, and only then.
    int wakeTick(int now) const override {
        // What is left of the current minute is rounded up to milliseconds and then, by adding 9
        // before dividing by 10, up to ticks of 10 ms. With 15 ms left that is 24 / 10 = 2 ticks;
        // rounding down would wake the screen before the minute had changed and draw the old time
        // again.
        const auto sinceMinute = std::chrono::system_clock::now().time_since_epoch() % std::chrono::minutes(1);
        const auto toNext = std::chrono::minutes(1) - sinceMinute;
        return now + static_cast<int>(std::chrono::ceil<std::chrono::milliseconds>(toNext).count() + 9) / 10;
    }

    void draw() override {
        const Assets& assets = game.assets();
        background.draw(0, 0);
        back.draw(layout::optionsBackAt.x, layout::optionsBackAt.y);
        // The background shows the choices unmarked, so the pictures of the picked size and
        // difficulty are laid over it at their buttons' places.
        const Rect size = layout::freshSize(picks.size);
        const Rect difficulty = layout::freshDifficulty(static_cast<int>(picks.difficulty));
        sizePicks[picks.size]->draw(layout::freshPickAt(size).x, layout::freshPickAt(size).y);
        difficultyPicks[static_cast<int>(picks.difficulty)]->draw(layout::freshPickAt(difficulty).x,
                                                                  layout::freshPickAt(difficulty).y);
        drawText(assets, bestLine(), layout::screenWidth / 2.0f, layout::freshBestTop,
                 {TextAlign::Centre, 0.85f, TextTone::Cream});
        drawText(assets, dailyLine(std::chrono::system_clock::now()), layout::screenWidth / 2.0f,
                 layout::freshDailyLineTop, {TextAlign::Centre, 0.7f, TextTone::Gold});
        const DailyStats stats = dailyStats(freshRecord, todayUtc());
        drawFigure(assets, stats.solved, layout::freshFigureCentre[0]);
        drawFigure(assets, stats.streak, layout::freshFigureCentre[1]);
        drawFigure(assets, stats.bestStreak, layout::freshFigureCentre[2]);
        // With nothing to resume, the button is covered by its disabled picture, matching choose,
        // which then ignores it.
        if (freshRecord.unfinished.empty()) resumeOff.draw(layout::freshResumeAt.x, layout::freshResumeAt.y);
        // Drawn last, so that the ring lies over the button pictures.
        focus.draw(assets);
    }

private:
    // The fewest slides among the solved puzzles of the chosen size and difficulty.
    std::string bestLine() const {
        const ivec2 size = freshSizes[picks.size];
        const std::string chosen = std::to_string(size.x) + "x" + std::to_string(size.y) + " " +
                                   difficultyNames[static_cast<int>(picks.difficulty)];
        const int best = bestOf(freshRecord, size, picks.difficulty);
        // A best of 0 means that no puzzle of this kind has been solved.
        return "Best for " + chosen + ": " + (best > 0 ? std::to_string(best) + " slides" : "none yet");
    }

    void play(const PuzzleId& id, std::optional<DailyDay> day) { game.enter(makeFreshLevelScreen(game, id, day)); }

    // Back is handled first because it has a sound of its own, and resuming with nothing
    // unfinished returns before any sound. The sizes and difficulties just change the picks, which
    // the next draw shows; the other buttons enter a new screen.
    void choose(int chosen) {
        if (chosen == backButton) {
            game.play(SoundId::MenuBack);
            game.leave();
            return;
        }
        if (chosen == resumeButton && freshRecord.unfinished.empty()) return;
        game.play(SoundId::MenuSelect);
        if (chosen < freshSizeCount) {
            picks.size = chosen;
        } else if (chosen < newButton) {
            // Undoes the button order: with seven sizes, button 8 becomes difficulty 1, Medium.
            picks.difficulty = static_cast<Difficulty>(chosen - freshSizeCount);
        } else if (chosen == newButton) {
            play(PuzzleId{freshSizes[picks.size], picks.difficulty, newSeed()}, std::nullopt);
        } else if (chosen == dailyButton) {
            // The date is read once, so the puzzle and the day it is recorded under agree even if
            // midnight passes between the two uses.
            const std::chrono::sys_days today = todayUtc();
            play(dailyPuzzle(today), DailyDay{today});
        } else if (chosen == resumeButton) {
            game.enter(makeUnfinishedScreen(game));
        } else if (chosen == archiveButton) {
            game.enter(makeArchiveScreen(game));
        } else if (chosen == statisticsButton) {
            game.enter(makeStatisticsScreen(game));
        }
    }

    FreshPicks& picks;
    Image background, back, resumeOff;
    std::array<std::unique_ptr<Image>, freshSizeCount> sizePicks;
    std::array<std::unique_ptr<Image>, 3> difficultyPicks;
    std::vector<Rect> buttons;
    Focus focus;
};

}  // namespace

std::unique_ptr<Screen> makeFreshScreen(Game& game, FreshPicks& picks) {
    return std::make_unique<FreshScreen>(game, picks);
}
