#pragma once

#include <chrono>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "game/assets.h"
#include "game/boardview.h"
#include "game/focus.h"
#include "runtime/loop.h"

// The level's intro: the shutters zoom into place one after the other, then the
// tiles pop in along a diagonal wave. A frame every two ticks.
class LevelIntro {
public:
    LevelIntro(const Assets& assets, BoardView& view, int rows, int columns);
    // Runs on to tick `now`: the next frame when one is due; true once the intro is over.
    bool update(int now);
    void draw() const;
    int nextFrameTick() const { return nextFrame; }

private:
    void shutterFrame(int now);
    void startTiles();
    void tilesFrame();

    const Assets& assets;
    BoardView& view;
    const int rows, columns;
    bool started = false, tilesGrowing = false, lastFrameShown = false;
    int nextFrame = 0;
    int shutter = 0;  // the shutter zooming in
    int shutterStart = 0, previousFrameStart = 0;
    float x = 0, y = 0, w = 0, h = 0;  // where the zooming shutter is drawn
    float growth[gridLimit][gridLimit] = {};
};

// What the victory says of the solve it follows.
struct SolveFacts {
    int moves = 0;
    int par = 0;           // 0 when none is known
    int best = 0;          // the fewest moves kept, this solve's included
    bool newBest = false;  // fewer moves than the best kept before it
    bool hinted = false;
    std::optional<DailyDay> day;  // a puzzle of the day's date, and whether played late
    int streak = 0;               // with a puzzle of the day played on its day
    std::string shareLine;
};

// What the player chose on the victory; the level screen carries it out.
enum class VictoryChoice { None, Next, Words, Back };

// The victory: "YOU DID IT!" grows and waves over the dimmed board for a moment (a
// press or key after the first 60 ticks cuts it short), then fades while the solved
// board moves up out of the way of a card with the moves, par, best and, for the
// puzzle of the day, the date, streak and time to the next. It then rests until the
// player chooses: Next (N, Return), Copy the result (C) or Back (Esc). A frame every
// two ticks while it moves.
class Victory {
public:
    Victory(const Assets& assets, const InputState& input, const BoardView& view, SolveFacts facts, int now);
    ~Victory();
    VictoryChoice handle(const Event& event);
    // Runs on to tick `now`; true when it cannot be shown (a picture is missing) and is over.
    bool update(int now);
    void draw();
    bool animating() const { return stage != Stage::Resting; }
    int wakeTick(int now) const;

private:
    enum class Stage { Celebrating, Settling, Resting };
    VictoryChoice choose(int button);
    void copy();
    void drawBoard(float settled) const;
    void drawCard() const;

    const Assets& assets;
    const BoardView& view;
    const SolveFacts facts;
    const int start;
    int nextFrame;
    int now = 0;
    Stage stage = Stage::Celebrating;
    int settleFrame = 0;
    std::unique_ptr<Image> dimmer, back, bar, plate, verdict, newBest, next, copyButton, wordsButton;
    std::map<char, std::unique_ptr<Image>> letters;
    bool shown = false;
    bool asked = false;  // a new press or key since the last frame
    float letterWidth = 0, letterHeight = 10;
    int phase = 0, dim = 0;
    double amplitude = 0;
    Focus focus;
    int copyRequest = 0;  // the last copy asked for, 0 before any
    int copyAskedAt = 0;
};
