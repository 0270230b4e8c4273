#include "game/animations.h"

#include <cmath>
#include <map>
#include <memory>
#include <numbers>
#include <string>
#include <string_view>

#include "game/assets.h"
#include "game/boardview.h"
#include "game/layout.h"
#include "game/level.h"
#include "puzzle/play.h"
#include "runtime/framepump.h"

namespace {

// The shutters below the one zooming in, the frame, the disabled undo button and
// the level number, so the frame looks as it will in play from the first frame on.
void drawFrameLayers(int topShutter) {
    for (int k = topShutter - 1; k >= 0; --k) imgShutter[k]->draw(0, 0);
    imgGameboard->draw(0, 0);
    imgButterflyOff->draw(layout::undoOffAt.x, layout::undoOffAt.y);
    drawLevelNumber();
    drawScore();
}

void zoomShutter(int s) {
    int shutterStart = ticks;
    float w = 470, h = 585, x = 0, y = 0;
    int previousFrameStart = shutterStart;
    for (bool first = true;; first = false) {
        if (!first && previousFrameStart - shutterStart >= board.current.rowCount * board.current.columnCount) return;
        int frameStart = ticks;
        previousFrameStart = frameStart;
        if (w > 320) {
            w -= 20;
            if (w < 320) w = 320;
            x = -(w - 320) / 2;
        } else {
            x = 0;
        }
        if (h > 435) {
            h -= 20;
            if (h < 435) h = 435;
            y = -(h - 435) / 2;
        } else {
            y = 0;
        }
        clearScreen();
        imgShutter[s]->draw(x, y, w, h);
        drawFrameLayers(s);
        presentFrame();
        waitTicks(frameStart, 2);
    }
}

}  // namespace

void runLevelIntro() {
    clearScreen();
    sndStartPhase1->play();
    for (int s = 0; s < boardView.shutterCount; ++s) zoomShutter(s);
    sndStartPhase2->play();
    updateMatches();
    const int rows = board.current.rowCount, columns = board.current.columnCount;
    float pScale[gridLimit][gridLimit];
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns; ++c) pScale[r][c] = static_cast<float>(-10 * (r + c));
    float full = static_cast<float>(boardView.tileSize);
    for (;;) {
        int frameStart = ticks;
        for (int r = 0; r < rows; ++r)
            for (int c = 0; c < columns; ++c)
                if (pScale[r][c] < full) pScale[r][c] = std::min(pScale[r][c] + 5, full);
        clearScreen();
        for (int r = 0; r < rows; ++r) {
            for (int c = columns - 1; c >= 0; --c) {
                float s = pScale[r][c];
                float d = (full - s) / 2;
                vec2 at = tilePosition(r, c);
                if (s > 0 && boardView.tileImage[r][c]) boardView.tileImage[r][c]->draw(at.x + d, at.y + d, s, s);
            }
        }
        drawFrameLayers(boardView.shutterCount);
        presentFrame();
        waitTicks(frameStart, 2);
        if (pScale[rows - 1][columns - 1] >= full) return;
    }
}

namespace {

// How the solve compares with par: the moves and the par in their wells, and a line
// below, which says so when a hint helped. Nothing without a par.
class ScoreLine {
public:
    ScoreLine() : moves(moveCount()), par(static_cast<int>(play.solution.size())) {
        if (par == 0) return;
        plate = std::make_unique<Image>("gfx/scorePlate.png");
        const char* name = play.helped    ? "gfx/verdictHinted.png"
                           : moves < par  ? "gfx/verdictUnder.png"
                           : moves == par ? "gfx/verdictAt.png"
                                          : "gfx/verdictOver.png";
        verdict = std::make_unique<Image>(name);
    }

    void draw() const {
        if (!plate) return;
        const ivec2 at = layout::victoryScoreAt;
        plate->draw(at.x, at.y);
        drawCentredNumber(std::min(moves, 9999), at + layout::victoryMovesCentre);
        drawCentredNumber(par, at + layout::victoryParCentre);
        verdict->draw(at.x, at.y + layout::victoryVerdictBelow);
    }

private:
    int moves, par;
    std::unique_ptr<Image> plate, verdict;
};

}  // namespace

void runVictoryAnimation() {
    // Shown only here, so loaded for the victory and let go after it.
    const Image dimmer("gfx/dimmer.png");
    const ScoreLine score;
    // The button that made the last slide may still be held: only a press that begins
    // from now on ends the victory, as only a key pressed from now on does.
    const int pressesBefore = pressCount;
    constexpr std::string_view caption = "YOUDIDIT!";
    std::map<char, std::unique_ptr<Image>> letters;
    for (char c : caption)
        if (!letters.count(c))
            letters[c] = std::make_unique<Image>(
                c == '!' ? "gfx/vExclaim.png" : ("gfx/v" + std::string(1, c) + ".png").c_str(), true);
    int start = ticks;
    float letterWidth = 0, letterHeight = 10;
    int phase = 0, dim = 0;
    int waveY[36];
    storeLevelProgress(true);
    sndVictory->play();
    for (;;) {
        int frameStart = ticks;
        double amplitude = std::sin(ticks / 20.0) * 10 + 5;
        for (int i = 0; i < 36; ++i)
            waveY[i] = static_cast<int>(std::sin(i * 10 / 360.0 * 2 * std::numbers::pi) * amplitude);
        if (letterWidth < 70) {
            letterWidth += 4;
            letterHeight += 4;
        }
        // Any key ends it as a click does, once it has run long enough to be seen.
        bool keyed = false;
        for (KeyPress key; takeKey(key);) keyed = keyed || !key.repeat;
        if (((leftDown && pressCount != pressesBefore) || keyed) && ticks - start > 60) break;
        clearScreen();
        drawBoard();
        if (dim < 50) ++dim;
        for (int k = 0; k < dim / 6; ++k)
            dimmer.draw(0.0f, 0.0f, static_cast<float>(layout::screenWidth), static_cast<float>(layout::screenHeight));
        ++phase;
        for (int k = 0; k < 9; ++k) {
            float y = static_cast<float>(waveY[(3 * k + phase) % 36] + layout::victoryLineY);
            float x = (70 - letterWidth) / 2 + layout::victoryLetterX[k];
            letters[caption[k]]->draw(x, y, letterWidth, letterHeight);
        }
        score.draw();
        waitTicks(frameStart, 2);
        presentFrame();
    }
    sndMenuSelect->play();
    leftDown = 0;
    clearScreen();
}
