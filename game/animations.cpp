#include "game/animations.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>
#include <string>

#include "game/layout.h"

namespace {

// A shutter comes in from this size, shrinking by a step each way every frame, until
// it rests over the frame's window (layout::shutterSize).
constexpr vec2 shutterZoomFrom{470, 585};
constexpr float shutterZoomStep = 20;

// The tiles grow in along the diagonals: each diagonal starts this many pixels of
// growth after the one before, and every tile grows by a step each frame.
constexpr int tileGrowDelay = 10;
constexpr float tileGrowStep = 5;

constexpr int ticksPerFrame = 2;

}  // namespace

LevelIntro::LevelIntro(const Assets& assets, BoardView& view, int rows, int columns)
    : assets(assets), view(view), rows(rows), columns(columns) {}

void LevelIntro::shutterFrame(int now) {
    previousFrameStart = now;
    constexpr float restW = layout::shutterSize.x, restH = layout::shutterSize.y;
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
}

void LevelIntro::startTiles() {
    assets.play(SoundId::StartPhase2);
    view.updateMatches();
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns; ++c) growth[r][c] = static_cast<float>(-tileGrowDelay * (r + c));
    tilesGrowing = true;
}

void LevelIntro::tilesFrame() {
    const float full = static_cast<float>(view.tileSize());
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns; ++c)
            if (growth[r][c] < full) growth[r][c] = std::min(growth[r][c] + tileGrowStep, full);
}

bool LevelIntro::update(int now) {
    if (started && now < nextFrame) return false;
    if (lastFrameShown) return true;
    if (!started) {
        started = true;
        assets.play(SoundId::StartPhase1);
        shutter = 0;
        shutterStart = previousFrameStart = now;
        w = shutterZoomFrom.x, h = shutterZoomFrom.y;
    } else if (!tilesGrowing && previousFrameStart - shutterStart >= rows * columns) {
        // This shutter has come to rest: the next one, or the tiles.
        ++shutter;
        shutterStart = previousFrameStart = now;
        w = shutterZoomFrom.x, h = shutterZoomFrom.y;
    }
    if (!tilesGrowing && shutter >= view.shutterCount()) startTiles();
    if (tilesGrowing) {
        tilesFrame();
        lastFrameShown = growth[rows - 1][columns - 1] >= static_cast<float>(view.tileSize());
    } else {
        shutterFrame(now);
    }
    nextFrame = now + ticksPerFrame;
    return false;
}

void LevelIntro::draw() const {
    clearScreen();
    // The layers below the one moving, so the frame looks as it will in play from the first frame on.
    if (!tilesGrowing) {
        assets.shutter[shutter]->draw(x, y, w, h);
        view.drawFrameLayers(shutter, true);
        return;
    }
    const float full = static_cast<float>(view.tileSize());
    for (int r = 0; r < rows; ++r) {
        for (int c = columns - 1; c >= 0; --c) {
            const float s = growth[r][c], d = (full - s) / 2;
            const vec2 at = view.tilePosition(r, c);
            if (s > 0 && view.tileImage(r, c)) view.tileImage(r, c)->draw(at.x + d, at.y + d, s, s);
        }
    }
    view.drawFrameLayers(view.shutterCount(), true);
}

// How the solve compares with par: the moves and the par in their wells, and a line
// below, which says so when a hint helped. Nothing without a par.
class ScoreLine {
public:
    ScoreLine(const Assets& assets, const PuzzleInPlay& puzzle)
        : assets(assets), moves(puzzle.play().moveCount()), par(puzzle.par()) {
        if (par == 0) return;
        const char* name = puzzle.play().helped ? "gfx/verdictHinted.png"
                           : moves < par        ? "gfx/verdictUnder.png"
                           : moves == par       ? "gfx/verdictAt.png"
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
        drawCentredNumber(assets, std::min(moves, 9999), at + layout::victoryMovesCentre);
        drawCentredNumber(assets, par, at + layout::victoryParCentre);
        verdict->draw(at.x, at.y + layout::victoryVerdictBelow);
    }

private:
    const Assets& assets;
    int moves, par;
    std::unique_ptr<Image> plate, verdict;
};

namespace {

constexpr std::string_view caption = "YOUDIDIT!";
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

// The victory's own pictures, loaded for it and let go after it: the dimmer and the
// caption's letters. Without one of them, with a note, it is not shown.
Victory::Victory(const Assets& assets, const BoardView& view, const PuzzleInPlay& puzzle, int now)
    : assets(assets), view(view), start(now), nextFrame(now) {
    assets.play(SoundId::Victory);
    std::string why;
    dimmer = loadOptionalImage("gfx/dimmer.png", false, why);
    for (char c : caption)
        if (dimmer && !letters.count(c) &&
            !(letters[c] = loadOptionalImage(
                  c == '!' ? "gfx/vExclaim.png" : ("gfx/v" + std::string(1, c) + ".png").c_str(), true, why)))
            dimmer.reset();
    if (!dimmer) std::fprintf(stderr, "varnok: %s; the victory is not shown\n", why.c_str());
    shown = dimmer != nullptr;
    score = std::make_unique<ScoreLine>(assets, puzzle);
}

Victory::~Victory() = default;

void Victory::handle(const Event& event) {
    // The button that made the last slide may still be held: only a press that begins
    // from now on ends the victory, as only a key pressed from now on does.
    if (event.type == Event::Press) pressHeld = true;
    if (event.type == Event::Release) pressHeld = false;
    if (event.type == Event::KeyDown && !event.key.repeat) keyed = true;
}

bool Victory::update(int now) {
    if (!shown) return true;
    if (now < nextFrame) return false;
    amplitude = std::sin(now / waveTicksPerRadian) * 10 + 5;
    if (letterWidth < letterFullSize) {
        letterWidth += letterGrowStep;
        letterHeight += letterGrowStep;
    }
    // Any key ends it as a click does, once it has run long enough to be seen.
    const bool asked = pressHeld || keyed;
    keyed = false;
    if (asked && now - start > victoryLeastTicks) return true;
    if (dim < dimSteps) ++dim;
    ++phase;
    nextFrame = now + ticksPerFrame;
    return false;
}

void Victory::draw() const {
    clearScreen();
    view.draw();
    for (int k = 0; k < dim / stepsPerDimmerLayer; ++k)
        dimmer->draw(0.0f, 0.0f, static_cast<float>(layout::screenWidth), static_cast<float>(layout::screenHeight));
    for (int k = 0; k < static_cast<int>(caption.size()); ++k) {
        const int sample = (3 * k + phase) % waveSamples;
        const int waveY =
            static_cast<int>(std::sin(sample * (360 / waveSamples) / 360.0 * 2 * std::numbers::pi) * amplitude);
        const float y = static_cast<float>(waveY + layout::victoryLineY);
        const float x = (letterFullSize - letterWidth) / 2 + layout::victoryLetterX[k];
        letters.at(caption[k])->draw(x, y, letterWidth, letterHeight);
    }
    score->draw();
}
