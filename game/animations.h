#pragma once

#include <map>
#include <memory>
#include <string_view>

#include "game/assets.h"
#include "game/boardview.h"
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

// The victory: the solve is stored first, then the board dims and "YOU DID IT!" waves
// until a press or a key that comes after it began (and once it has run long enough
// to be seen). A frame every two ticks.
class Victory {
public:
    Victory(const Assets& assets, const BoardView& view, const PuzzleInPlay& puzzle, int now);
    ~Victory();
    // A press or a key that may end it.
    void handle(const Event& event);
    // Runs on to tick `now`; true once it is over.
    bool update(int now);
    void draw() const;
    int nextFrameTick() const { return nextFrame; }

private:
    const Assets& assets;
    const BoardView& view;
    const int start;
    int nextFrame;
    std::unique_ptr<Image> dimmer;
    std::map<char, std::unique_ptr<Image>> letters;
    std::unique_ptr<class ScoreLine> score;
    bool shown = false;
    bool pressHeld = false, keyed = false;  // a new press held, a new key since the last frame
    float letterWidth = 0, letterHeight = 10;
    int phase = 0, dim = 0;
    double amplitude = 0;
};
