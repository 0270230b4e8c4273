#include "game/animations.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>
#include <string>
#include <utility>
#include <vector>

#include "game/layout.h"
#include "game/text.h"
#include "progress/share.h"
#include "runtime/clipboard.h"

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
// The caption is seen for at least this long (ticks) before a press or key cuts it
// short, and for this long at most; then it fades over settleFrames frames while the
// board moves up out of the card's way.
constexpr int victoryLeastTicks = 60;
constexpr int celebrationTicks = 160;
constexpr int settleFrames = 15;
// "COPIED" (or that it could not be) shows this long after the copy was asked for.
constexpr int copyNoteTicks = 300;
// The countdown to the next puzzle of the day is looked at again this often.
constexpr int countdownTicks = 100;

// The victory's buttons in the order the keyboard's focus visits them.
constexpr Rect victoryButtons[] = {layout::backButton, layout::victoryNext, layout::victoryCopy, layout::victoryWords};
constexpr int backIndex = 0, nextIndex = 1, copyIndex = 2, wordsIndex = 3;

const char* verdictPicture(const SolveFacts& facts) {
    if (facts.par == 0) return nullptr;
    return facts.hinted               ? "gfx/verdictHinted.png"
           : facts.moves < facts.par  ? "gfx/verdictUnder.png"
           : facts.moves == facts.par ? "gfx/verdictAt.png"
                                      : "gfx/verdictOver.png";
}

float smoothStep(float t) { return t * t * (3 - 2 * t); }

}  // namespace

// The victory's own pictures, loaded for it and let go after it. Without one of them,
// with a note, it is not shown.
Victory::Victory(const Assets& assets, const InputState& input, const BoardView& view, SolveFacts solve, int now)
    : assets(assets),
      view(view),
      facts(std::move(solve)),
      start(now),
      nextFrame(now),
      now(now),
      focus(input, {std::begin(victoryButtons), std::end(victoryButtons)}, nextIndex) {
    assets.play(SoundId::Victory);
    std::string why;
    std::vector<std::pair<std::unique_ptr<Image>*, const char*>> wanted = {
        {&dimmer, "gfx/dimmer.png"},           {&back, "gfx/victoryBack.png"}, {&bar, "gfx/victoryBar.png"},
        {&plate, "gfx/scorePlate.png"},        {&next, "gfx/victoryNext.png"}, {&copyButton, "gfx/victoryCopy.png"},
        {&wordsButton, "gfx/victoryWords.png"}};
    if (const char* name = verdictPicture(facts)) wanted.emplace_back(&verdict, name);
    if (facts.newBest) wanted.emplace_back(&newBest, "gfx/newBest.png");
    bool whole = true;
    for (auto& [into, name] : wanted)
        if (whole && !(*into = loadOptionalImage(name, false, why))) whole = false;
    for (char c : caption)
        if (whole && !letters.count(c) &&
            !(letters[c] = loadOptionalImage(
                  c == '!' ? "gfx/vExclaim.png" : ("gfx/v" + std::string(1, c) + ".png").c_str(), true, why)))
            whole = false;
    if (!whole) std::fprintf(stderr, "varnok: %s; the victory is not shown\n", why.c_str());
    shown = whole;
}

Victory::~Victory() = default;

VictoryChoice Victory::handle(const Event& event) {
    if (stage != Stage::Resting) {
        // The button that made the last slide may still be held: only a press that
        // begins from now on cuts the caption short, as only a key pressed from now on does.
        if (event.type == Event::Press || (event.type == Event::KeyDown && !event.key.repeat)) asked = true;
        return VictoryChoice::None;
    }
    if (event.type == Event::Press) {
        for (int b = 0; b < static_cast<int>(std::size(victoryButtons)); ++b)
            if (victoryButtons[b].contains(event.at)) return choose(b);
        return VictoryChoice::None;
    }
    if (event.type != Event::KeyDown) return VictoryChoice::None;
    const KeyPress& key = event.key;
    if (key.key == Key::Escape) return choose(backIndex);
    if (key.key == Key::Letter && !key.ctrl && !key.alt && key.letter == 'N') return choose(nextIndex);
    if (key.key == Key::Letter && !key.ctrl && !key.alt && key.letter == 'C') return choose(copyIndex);
    if (key.key == Key::Letter && !key.ctrl && !key.alt && key.letter == 'W') return choose(wordsIndex);
    if (activates(key) && focus.index() >= 0) return choose(focus.index());
    focus.navigate(key);
    return VictoryChoice::None;
}

VictoryChoice Victory::choose(int button) {
    if (button == backIndex) return VictoryChoice::Back;
    if (button == nextIndex) return VictoryChoice::Next;
    if (button == wordsIndex) return VictoryChoice::Words;
    copy();
    return VictoryChoice::None;
}

void Victory::copy() {
    assets.play(SoundId::MenuSelect);
    copyRequest = copyToClipboard(facts.shareLine);
    copyAskedAt = now;
}

bool Victory::update(int tick) {
    if (!shown) return true;
    now = tick;
    if (stage == Stage::Resting || now < nextFrame) return false;
    amplitude = std::sin(now / waveTicksPerRadian) * 10 + 5;
    if (letterWidth < letterFullSize) {
        letterWidth += letterGrowStep;
        letterHeight += letterGrowStep;
    }
    const bool cut = std::exchange(asked, false);
    if (stage == Stage::Celebrating && ((cut && now - start > victoryLeastTicks) || now - start >= celebrationTicks)) {
        stage = Stage::Settling;
    } else if (stage == Stage::Settling && (cut || ++settleFrame >= settleFrames)) {
        stage = Stage::Resting;
        return false;
    }
    if (dim < dimSteps) ++dim;
    ++phase;
    nextFrame = now + ticksPerFrame;
    return false;
}

int Victory::wakeTick(int tick) const {
    if (stage != Stage::Resting) return nextFrame;
    int wake = facts.day ? tick + countdownTicks : noWakeTick;
    if (copyRequest > 0 && tick < copyAskedAt + copyNoteTicks) wake = std::min(wake, copyAskedAt + copyNoteTicks);
    return wake;
}

void Victory::drawBoard(float settled) const {
    const LetterGrid& grid = view.shown();
    const Rect& area = layout::victoryBoardArea;
    const int from = view.tileSize();
    const int to =
        std::min({from, (area.right - area.left + 1) / grid.columnCount, (area.bottom - area.top + 1) / grid.rowCount});
    const int toLeft = (area.left + area.right + 1 - to * grid.columnCount) / 2;
    const int toTop = (area.top + area.bottom + 1 - to * grid.rowCount) / 2;
    const float e = smoothStep(settled);
    auto between = [e](float a, float b) { return a + (b - a) * e; };
    const float size = between(static_cast<float>(from), static_cast<float>(to));
    for (int r = 0; r < grid.rowCount; ++r)
        for (int c = 0; c < grid.columnCount; ++c) {
            const vec2 a = view.restPosition(r, c);
            if (Image* tile = view.tileImage(r, c))
                tile->draw(between(a.x, static_cast<float>(toLeft + c * to)),
                           between(a.y, static_cast<float>(toTop + r * to)), size, size);
        }
}

void Victory::drawCard() const {
    int y = layout::victoryCardTop;
    const ivec2 plateAt(layout::victoryScoreX, y);
    plate->draw(plateAt.x, plateAt.y);
    drawCentredNumber(assets, std::min(facts.moves, 9999), plateAt + layout::victoryMovesCentre);
    if (facts.par > 0) drawCentredNumber(assets, facts.par, plateAt + layout::victoryParCentre);
    if (facts.best > 0) drawCentredNumber(assets, std::min(facts.best, 9999), plateAt + layout::victoryBestCentre);
    y += plate->height + 4;
    for (const Image* line : {verdict.get(), newBest.get()}) {
        if (!line) continue;
        line->draw((layout::screenWidth - line->width) / 2, y);
        y += line->height + 4;
    }
    const float middle = layout::screenWidth / 2.0f;
    if (facts.day) {
        const std::string day = "Daily " + formatDate(facts.day->day) +
                                (facts.day->late ? "   played late" : "   Streak " + std::to_string(facts.streak));
        drawText(assets, day, middle, static_cast<float>(y), {TextAlign::Centre});
        drawText(assets, "Next puzzle in " + formatUntilNextDaily(std::chrono::system_clock::now()), middle,
                 static_cast<float>(y) + textLineHeight, {TextAlign::Centre});
    }
    if (copyRequest > 0 && now < copyAskedAt + copyNoteTicks) {
        const CopyOutcome outcome = copyOutcome(copyRequest);
        const float x = (layout::victoryCopy.left + layout::victoryCopy.right + 1) / 2.0f;
        if (outcome == CopyOutcome::Copied)
            drawText(assets, "COPIED", x, layout::victoryNoteY, {TextAlign::Centre, 1, TextTone::Gold});
        if (outcome == CopyOutcome::Failed)
            drawText(assets, "COULD NOT COPY", x, layout::victoryNoteY, {TextAlign::Centre});
    }
}

void Victory::draw() {
    clearScreen();
    if (stage == Stage::Celebrating) {
        view.draw();
    } else {
        const float settled =
            stage == Stage::Resting ? 1.0f : static_cast<float>(settleFrame) / static_cast<float>(settleFrames);
        back->draw(layout::victoryWindowAt.x, layout::victoryWindowAt.y);
        drawBoard(settled);
        view.drawFrameLayers(0, false);
        bar->draw(layout::victoryBarAt.x, layout::victoryBarAt.y);
        next->draw(layout::victoryNext.left, layout::victoryNext.top);
        copyButton->draw(layout::victoryCopy.left, layout::victoryCopy.top);
        wordsButton->draw(layout::victoryWords.left, layout::victoryWords.top);
        drawCard();
    }
    if (stage == Stage::Resting) {
        focus.draw(assets);
        return;
    }
    // The caption and the dimmer under it, fading as the victory settles.
    const float fade = stage == Stage::Settling ? 1 - static_cast<float>(settleFrame) / settleFrames : 1;
    const int layers = static_cast<int>(std::lround(static_cast<float>(dim / stepsPerDimmerLayer) * fade));
    for (int k = 0; k < layers; ++k)
        dimmer->draw(0.0f, 0.0f, static_cast<float>(layout::screenWidth), static_cast<float>(layout::screenHeight));
    const float w = letterWidth * fade, h = letterHeight * fade;
    for (int k = 0; k < static_cast<int>(caption.size()); ++k) {
        const int sample = (3 * k + phase) % waveSamples;
        const int waveY =
            static_cast<int>(std::sin(sample * (360 / waveSamples) / 360.0 * 2 * std::numbers::pi) * amplitude);
        const float y = static_cast<float>(waveY + layout::victoryLineY) + (letterHeight - h) / 2;
        const float x = (letterFullSize - w) / 2 + layout::victoryLetterX[k];
        letters.at(caption[k])->draw(x, y, w, h);
    }
}
