#include "game/animations.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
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
#include "runtime/image.h"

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

// A shutter comes in from this size, shrinking by a step each way every frame, until
// it rests over the frame's window (layout::shutterSize).
constexpr vec2 shutterZoomFrom{470, 585};
constexpr float shutterZoomStep = 20;

void zoomShutter(int s) {
    int shutterStart = ticks;
    constexpr float restW = layout::shutterSize.x, restH = layout::shutterSize.y;
    float w = shutterZoomFrom.x, h = shutterZoomFrom.y, x = 0, y = 0;
    int previousFrameStart = shutterStart;
    for (bool first = true;; first = false) {
        if (!first && previousFrameStart - shutterStart >= board.current.rowCount * board.current.columnCount) return;
        int frameStart = ticks;
        previousFrameStart = frameStart;
        if (w > restW) {
            w = std::max(w - shutterZoomStep, restW);
            x = -(w - restW) / 2;
        } else {
            x = 0;
        }
        if (h > restH) {
            h = std::max(h - shutterZoomStep, restH);
            y = -(h - restH) / 2;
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

// The tiles grow in along the diagonals: each diagonal starts this many pixels of
// growth after the one before, and every tile grows by a step each frame.
constexpr int tileGrowDelay = 10;
constexpr float tileGrowStep = 5;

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
        for (int c = 0; c < columns; ++c) pScale[r][c] = static_cast<float>(-tileGrowDelay * (r + c));
    float full = static_cast<float>(boardView.tileSize);
    for (;;) {
        int frameStart = ticks;
        for (int r = 0; r < rows; ++r)
            for (int c = 0; c < columns; ++c)
                if (pScale[r][c] < full) pScale[r][c] = std::min(pScale[r][c] + tileGrowStep, full);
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
        const char* name = play.helped    ? "gfx/verdictHinted.png"
                           : moves < par  ? "gfx/verdictUnder.png"
                           : moves == par ? "gfx/verdictAt.png"
                                          : "gfx/verdictOver.png";
        // Like the victory's other pictures, a missing one leaves the line out, with a note.
        std::string why;
        plate = loadOptionalImage("gfx/scorePlate.png", false, why);
        if (plate) verdict = loadOptionalImage(name, false, why);
        if (!verdict) std::fprintf(stderr, "varnok: %s; the score is not shown\n", why.c_str());
    }

    void draw() const {
        if (!verdict) return;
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

// The victory's own pictures, loaded for it and let go after it: the dimmer and the
// caption's letters. False, with a note, when one cannot be loaded.
bool loadVictoryPictures(std::unique_ptr<Image>& dimmer, std::map<char, std::unique_ptr<Image>>& letters,
                         std::string_view caption) {
    std::string why;
    dimmer = loadOptionalImage("gfx/dimmer.png", false, why);
    for (char c : caption)
        if (dimmer && !letters.count(c) &&
            !(letters[c] = loadOptionalImage(
                  c == '!' ? "gfx/vExclaim.png" : ("gfx/v" + std::string(1, c) + ".png").c_str(), true, why)))
            dimmer.reset();
    if (!dimmer) std::fprintf(stderr, "varnok: %s; the victory is not shown\n", why.c_str());
    return dimmer != nullptr;
}

// The caption waves: its height at each of 36 points round a circle, 10 degrees
// apart, with an amplitude that swells and ebbs every 2 pi x 20 ticks.
constexpr int waveSamples = 36;
constexpr double waveTicksPerRadian = 20;
// Its letters grow from nothing to their full size by a step a frame.
constexpr float letterFullSize = 70, letterGrowStep = 4;
// The board darkens over dimSteps frames, one more layer of the dimmer every
// stepsPerDimmerLayer of them.
constexpr int dimSteps = 50, stepsPerDimmerLayer = 6;
// It runs at least this long (ticks) before a press or key can end it.
constexpr int victoryLeastTicks = 60;

}  // namespace

void runVictoryAnimation() {
    // The solve is stored before anything that could fail.
    int start = ticks;
    storeLevelProgress(true);
    sndVictory->play();
    constexpr std::string_view caption = "YOUDIDIT!";
    std::unique_ptr<Image> dimmer;
    std::map<char, std::unique_ptr<Image>> letters;
    bool shown = loadVictoryPictures(dimmer, letters, caption);
    const ScoreLine score;
    // The button that made the last slide may still be held: only a press that begins
    // from now on ends the victory, as only a key pressed from now on does.
    const int pressesBefore = pressCount;
    float letterWidth = 0, letterHeight = 10;
    int phase = 0, dim = 0;
    int waveY[waveSamples];
    while (shown) {
        int frameStart = ticks;
        double amplitude = std::sin(ticks / waveTicksPerRadian) * 10 + 5;
        for (int i = 0; i < waveSamples; ++i)
            waveY[i] = static_cast<int>(std::sin(i * (360 / waveSamples) / 360.0 * 2 * std::numbers::pi) * amplitude);
        if (letterWidth < letterFullSize) {
            letterWidth += letterGrowStep;
            letterHeight += letterGrowStep;
        }
        // Any key ends it as a click does, once it has run long enough to be seen.
        bool keyed = false;
        for (KeyPress key; takeKey(key);) keyed = keyed || !key.repeat;
        if (((leftDown && pressCount != pressesBefore) || keyed) && ticks - start > victoryLeastTicks) break;
        clearScreen();
        drawBoard();
        if (dim < dimSteps) ++dim;
        for (int k = 0; k < dim / stepsPerDimmerLayer; ++k)
            dimmer->draw(0.0f, 0.0f, static_cast<float>(layout::screenWidth), static_cast<float>(layout::screenHeight));
        ++phase;
        for (int k = 0; k < static_cast<int>(caption.size()); ++k) {
            float y = static_cast<float>(waveY[(3 * k + phase) % waveSamples] + layout::victoryLineY);
            float x = (letterFullSize - letterWidth) / 2 + layout::victoryLetterX[k];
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
