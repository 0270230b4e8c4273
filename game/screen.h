#pragma once

#include "runtime/loop.h"

class Game;

// One screen of the game: it takes input as events, lets its time run on, and draws
// itself. The game keeps the screens in a stack: the top one is shown and takes
// input; the one below comes back when it leaves (`Game::leave`).
class Screen {
public:
    explicit Screen(Game& game) : game(game) {}
    virtual ~Screen() = default;
    Screen(const Screen&) = delete;
    Screen& operator=(const Screen&) = delete;

    virtual void handle(const Event&) {}
    // Time has run on to tick `now`.
    virtual void update(int /*now*/) {}
    virtual void draw() = 0;
    // Whether something on it moves by itself, and the tick of its next frame (see
    // LoopClient); at rest, the tick a timed change falls due, else noWakeTick.
    virtual bool animating() const { return false; }
    virtual int wakeTick(int now) const { return animating() ? now + 1 : noWakeTick; }
    // The screen above it has left; it is shown again.
    virtual void resumed() {}

protected:
    Game& game;
};
