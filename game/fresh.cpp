#include "game/fresh.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "game/animations.h"
#include "game/assets.h"
#include "game/boardview.h"
#include "game/diagnostics.h"
#include "game/focus.h"
#include "game/layout.h"
#include "game/level.h"
#include "progress/freshrecord.h"
#include "puzzle/board.h"
#include "puzzle/play.h"
#include "runtime/framepump.h"

std::optional<FreshPuzzle> freshInPlay;

namespace {

std::optional<std::chrono::sys_days> dayInPlay;  // set while a puzzle of the day is played

struct AskedAtStart {
    PuzzleId id;
    std::optional<std::chrono::sys_days> day;
};
std::optional<AskedAtStart> askedAtStart;

// What the screen had picked last, kept for the run.
int pickedSize = 2;  // 4x4
Difficulty pickedDifficulty = Difficulty::Medium;

// The glyphs of an ID besides the digits, loaded at first use and kept for the run.
Image* glyphFor(char c) {
    static Image* x = new Image("gfx/gx.png");
    static Image* dash = new Image("gfx/gdash.png");
    static Image* letters[3] = {new Image("gfx/gE.png"), new Image("gfx/gM.png"), new Image("gfx/gH.png")};
    if (c >= '0' && c <= '9') return imgDigit[c - '0'];
    switch (c) {
        case 'x': return x;
        case '-': return dash;
        case 'E': return letters[0];
        case 'M': return letters[1];
        case 'H': return letters[2];
        default: return nullptr;
    }
}

// Draws `text` in the digits' glyphs, `step` apart, its left edge at `x`.
void drawGlyphs(const std::string& text, int x, int y, int step) {
    for (char c : text) {
        if (Image* glyph = glyphFor(c)) glyph->draw(x, y);
        x += step;
    }
}

void drawFigure(int value, ivec2 centre) {
    const std::string text = std::to_string(value);
    const int step = layout::levelDigitStep;
    drawGlyphs(text, centre.x - static_cast<int>(text.size()) * step / 2 - 1, centre.y, step);
}

uint32_t newSeed() {
    std::random_device device;
    return device() % (maxSeed + 1);
}

}  // namespace

std::chrono::sys_days todayUtc() { return std::chrono::floor<std::chrono::days>(std::chrono::system_clock::now()); }

void openAtStart(const PuzzleId& id, std::optional<std::chrono::sys_days> day) { askedAtStart = {id, day}; }

void playPuzzleAskedAtStart() {
    if (!askedAtStart) return;
    const AskedAtStart asked = *askedAtStart;
    askedAtStart.reset();
    playFresh(asked.id, asked.day);
}

void playFresh(const PuzzleId& id, std::optional<std::chrono::sys_days> day) {
    clearScreen();
    freshInPlay = makeFreshPuzzle(id);
    dayInPlay = day;
    const FreshPuzzle& puzzle = *freshInPlay;
    board.goal = puzzle.goal;
    board.current = puzzle.start;
    board.history.clear();
    bool hinted = false;
    if (freshRecord.unfinished && freshRecord.unfinished->id == id) {
        LetterGrid letters;
        if (fitUnfinished(puzzle, *freshRecord.unfinished, letters)) {
            board.current = letters;
            board.history = freshRecord.unfinished->history;
            hinted = freshRecord.unfinished->hinted;
        } else {
            std::fprintf(stderr, "varnok: the unfinished puzzle %s kept in \"%s\" does not fit it; it starts anew\n",
                         formatPuzzleId(id).c_str(), freshFileName);
        }
    }
    beginPlay(puzzle.start, puzzle.solution);
    play.helped = hinted;  // a hint taken before the break still counts
    currentLevel = -1;
    printPuzzleId(formatPuzzleId(id).c_str());
    layOutBoard();
    runLevelIntro();
    runLevelLoop();
    freshInPlay.reset();
    dayInPlay.reset();
}

void drawPuzzleId() {
    if (!freshInPlay) return;
    static Image* plate = new Image("gfx/idPlate.png");
    plate->draw(layout::idPlateAt.x, layout::idPlateAt.y);
    const std::string text = formatPuzzleId(freshInPlay->id);
    const int step = layout::puzzleIdStep;
    drawGlyphs(text, layout::puzzleIdEnd.x - static_cast<int>(text.size()) * step, layout::puzzleIdEnd.y, step);
    // Its best, as the level select shows a level's: the mark once solved in par or fewer without a hint.
    auto best = freshRecord.best.find(text);
    if (best != freshRecord.best.end() && solvedAtPar(best->second, static_cast<int>(freshInPlay->solution.size())))
        imgLevPar->draw(layout::freshParMarkAt.x, layout::freshParMarkAt.y);
}

void storeFreshProgress(bool solved) {
    const FreshPuzzle& puzzle = *freshInPlay;
    if (solved) {
        noteFreshSolved(puzzle.id, moveCount(), play.helped, dayInPlay);
    } else {
        UnfinishedFresh kept;
        kept.id = puzzle.id;
        for (int r = 0; r < board.current.rowCount; ++r)
            kept.letters.append(board.current.cells[r], board.current.columnCount);
        kept.history = board.history;
        kept.daily = dayInPlay.has_value();
        kept.hinted = play.helped;
        freshRecord.unfinished = std::move(kept);
    }
    saveFresh();
}

void runFreshScreen() {
    Image background("gfx/fresh.png");
    Image back("gfx/back.png");
    Image pick("gfx/freshPick.png");
    Image resumeOff("gfx/freshResumeOff.png");
    // Buttons in reading order: the sizes, the difficulties, new, today's, resume, back.
    std::vector<Rect> buttons;
    for (int s = 0; s < freshSizeCount; ++s) buttons.push_back(layout::freshSize(s));
    for (int d = 0; d < 3; ++d) buttons.push_back(layout::freshDifficulty(d));
    const int newButton = static_cast<int>(buttons.size());
    buttons.insert(buttons.end(), {layout::freshNew, layout::freshDaily, layout::freshResume, layout::optionsBack});
    const int dailyButton = newButton + 1, resumeButton = newButton + 2, backButton = newButton + 3;
    Focus focus(buttons, newButton);
    for (;;) {
        background.draw(0, 0);
        back.draw(layout::optionsBackAt.x, layout::optionsBackAt.y);
        for (const Rect& r :
             {layout::freshSize(pickedSize), layout::freshDifficulty(static_cast<int>(pickedDifficulty))})
            pick.draw(vec2(static_cast<float>(r.left), static_cast<float>(r.top)),
                      vec2(static_cast<float>(r.right - r.left + 1), 30.0f));
        const DailyStats stats = dailyStats(freshRecord, todayUtc());
        drawFigure(stats.solved, layout::freshFigureCentre[0]);
        drawFigure(stats.streak, layout::freshFigureCentre[1]);
        drawFigure(stats.bestStreak, layout::freshFigureCentre[2]);
        if (!freshRecord.unfinished) resumeOff.draw(layout::freshResumeAt.x, layout::freshResumeAt.y);
        focus.draw();
        presentRestingFrame();
        int chosen = -1;
        KeyPress key;
        while (chosen < 0 && takeKey(key)) {
            if (key.key == Key::Escape) chosen = backButton;
            else if (activates(key) && focus.index() >= 0) chosen = focus.index();
            else focus.navigate(key);
        }
        if (chosen < 0 && leftDown) {
            leftDown = 0;
            for (size_t b = 0; b < buttons.size(); ++b)
                if (pointerIn(buttons[b])) chosen = static_cast<int>(b);
        }
        if (chosen < 0) continue;
        if (chosen == backButton) {
            sndMenuBack->play();
            return;
        }
        if (chosen == resumeButton && !freshRecord.unfinished) continue;
        sndMenuSelect->play();
        if (chosen < freshSizeCount) {
            pickedSize = chosen;
        } else if (chosen < newButton) {
            pickedDifficulty = static_cast<Difficulty>(chosen - freshSizeCount);
        } else if (chosen == newButton) {
            playFresh(PuzzleId{freshSizes[pickedSize], pickedDifficulty, newSeed()}, std::nullopt);
        } else if (chosen == dailyButton) {
            const std::chrono::sys_days today = todayUtc();
            playFresh(dailyPuzzle(today), today);
        } else if (chosen == resumeButton) {
            const UnfinishedFresh& kept = *freshRecord.unfinished;
            // A puzzle of the day left unfinished counts for its day only on that day.
            const std::chrono::sys_days today = todayUtc();
            playFresh(kept.id, kept.daily && dailyPuzzle(today) == kept.id ? std::optional(today) : std::nullopt);
        }
        leftDown = 0;
    }
}
