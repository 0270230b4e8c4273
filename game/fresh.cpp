#include "game/fresh.h"

#include <random>
#include <string>
#include <vector>

#include "game/focus.h"
#include "game/game.h"
#include "game/layout.h"
#include "game/level.h"
#include "progress/freshrecord.h"

namespace {

void drawFigure(const Assets& assets, int value, ivec2 centre) {
    const std::string text = std::to_string(value);
    const int step = layout::levelDigitStep;
    drawGlyphs(assets, text, centre.x - static_cast<int>(text.size()) * step / 2 - 1, centre.y, step);
}

uint32_t newSeed() {
    std::random_device device;
    return device() % (maxSeed + 1);
}

// Buttons in reading order: the sizes, the difficulties, new, today's, resume, back.
std::vector<Rect> freshButtons() {
    std::vector<Rect> buttons;
    for (int s = 0; s < freshSizeCount; ++s) buttons.push_back(layout::freshSize(s));
    for (int d = 0; d < 3; ++d) buttons.push_back(layout::freshDifficulty(d));
    buttons.insert(buttons.end(), {layout::freshNew, layout::freshDaily, layout::freshResume, layout::optionsBack});
    return buttons;
}
constexpr int newButton = freshSizeCount + 3, dailyButton = newButton + 1, resumeButton = newButton + 2,
              backButton = newButton + 3;

class FreshScreen : public Screen {
public:
    FreshScreen(Game& game, FreshPicks& picks)
        : Screen(game),
          picks(picks),
          background("gfx/fresh.png"),
          back("gfx/back.png"),
          pick("gfx/freshPick.png"),
          resumeOff("gfx/freshResumeOff.png"),
          buttons(freshButtons()),
          focus(game.input(), buttons, newButton) {}

    void handle(const Event& event) override {
        int chosen = -1;
        if (event.type == Event::KeyDown) {
            if (event.key.key == Key::Escape) chosen = backButton;
            else if (activates(event.key) && focus.index() >= 0) chosen = focus.index();
            else focus.navigate(event.key);
        } else if (event.type == Event::Press) {
            for (size_t b = 0; b < buttons.size(); ++b)
                if (buttons[b].contains(event.at)) chosen = static_cast<int>(b);
        }
        if (chosen >= 0) choose(chosen);
    }

    void draw() override {
        const Assets& assets = game.assets();
        background.draw(0, 0);
        back.draw(layout::optionsBackAt.x, layout::optionsBackAt.y);
        for (const Rect& r :
             {layout::freshSize(picks.size), layout::freshDifficulty(static_cast<int>(picks.difficulty))})
            pick.draw(vec2(static_cast<float>(r.left), static_cast<float>(r.top)),
                      vec2(static_cast<float>(r.right - r.left + 1), 30.0f));
        const DailyStats stats = dailyStats(freshRecord, todayUtc());
        drawFigure(assets, stats.solved, layout::freshFigureCentre[0]);
        drawFigure(assets, stats.streak, layout::freshFigureCentre[1]);
        drawFigure(assets, stats.bestStreak, layout::freshFigureCentre[2]);
        if (freshRecord.unfinished.empty()) resumeOff.draw(layout::freshResumeAt.x, layout::freshResumeAt.y);
        focus.draw(assets);
    }

private:
    void play(const PuzzleId& id, std::optional<DailyDay> day) { game.enter(makeFreshLevelScreen(game, id, day)); }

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
            picks.difficulty = static_cast<Difficulty>(chosen - freshSizeCount);
        } else if (chosen == newButton) {
            play(PuzzleId{freshSizes[picks.size], picks.difficulty, newSeed()}, std::nullopt);
        } else if (chosen == dailyButton) {
            const std::chrono::sys_days today = todayUtc();
            play(dailyPuzzle(today), DailyDay{today});
        } else if (chosen == resumeButton) {
            play(freshRecord.unfinished.front().id, std::nullopt);
        }
    }

    FreshPicks& picks;
    Image background, back, pick, resumeOff;
    std::vector<Rect> buttons;
    Focus focus;
};

}  // namespace

std::unique_ptr<Screen> makeFreshScreen(Game& game, FreshPicks& picks) {
    return std::make_unique<FreshScreen>(game, picks);
}
