#pragma once

#include <cstdint>

#include "math/vec.h"
#include "runtime/platform.h"

// The game's one loop. Each pass takes the window's queued input as events, hands
// them to the client, lets the client's time run on to the tick clock, draws the
// client's frame and shows what changed. Then it waits: until the next tick while
// something moves, else until input or the client's next timed wake, so a screen at
// rest costs nothing. On the desktop the loop runs until the game ends; in a browser
// each pass is one call from the page's frame callback, which returns to the page.

// Input in the logical screen's pixels, in the order it happened.
struct Event {
    enum Type {
        Press,    // the left button went down (or a finger touched) at `at`
        Move,     // the pointer moved to `at`
        Release,  // the left button came up at `at`
        KeyDown,  // `key` went down (or repeats, held)
        Resize,   // the window changed size or was uncovered
    };
    Type type = Move;
    ivec2 at;         // where the pointer was when it happened
    uint32_t ms = 0;  // when, on the platform's millisecond clock
    KeyPress key;     // KeyDown
};

// What the loop runs: the game.
class LoopClient {
public:
    virtual ~LoopClient() = default;
    virtual void handle(const Event& event) = 0;
    // Time has run on to tick `now` (whole 10 ms periods since the loop started).
    virtual void update(int now) = 0;
    // Records the frame to show (see runtime/frame.h).
    virtual void draw() = 0;
    // Whether something moves by itself: the next pass comes at wakeTick whatever
    // happens. At rest, a pass comes with the next input or at wakeTick, whichever is
    // first, and a frame like the one shown costs nothing.
    virtual bool animating() const = 0;
    // The tick of the next pass without input: now + 1 for a frame every tick, more for
    // a slower animation; at rest a store falling due, or noWakeTick.
    virtual int wakeTick(int now) const = 0;
    // The game is ending (the window closed, a stop signal, a fatal error): keep what
    // must be kept. The loop then ends the process.
    virtual void keep() = 0;
    // The player switched full screen on or off.
    virtual void windowModeChanged() {}
};

constexpr int noWakeTick = 0x7fffffff;

// What the screens may know of the input between events.
struct InputState {
    ivec2 pointer;               // logical pixel under the pointer
    bool keyboardInUse = false;  // since a key went down, until the mouse moves or presses
    int ticks = 0;               // whole 10 ms periods since the loop started
};

class Loop {
public:
    explicit Loop(LoopClient& client);
    ~Loop();
    Loop(const Loop&) = delete;
    Loop& operator=(const Loop&) = delete;

    // Desktop: passes until the process ends. Browser: hands the passes to the page
    // and returns at once.
    void run();
    // One pass and its wait.
    void pass();
    // Input has come: a loop resting in a browser takes it at the next frame.
    void wake();
    // Ends the game as closing the window does: the client keeps what it holds, then
    // the process ends with status 0.
    [[noreturn]] void quit();
    // The client keeps what it holds, once: before a fatal error ends the game.
    void keepHeld();
    // The player switched full screen on or off.
    void windowModeChanged() { client.windowModeChanged(); }

    const InputState& input() const { return state; }
    // The platform's pointer picture, its hot spot (hotX, hotY) in logical pixels,
    // at the scale of the picture set in use.
    void setPointerPicture(const class Image* cursor, int hotX, int hotY);

private:
    // One pass without its wait; whether the frame changed.
    bool frame();
    void takeInput();
    void updateTicks();
    void waitAfterFrame(bool frameChanged);
    void sleepUntilNextTick();
    int32_t elapsedMilliseconds() const;
    void followPointerPicture();
    void send(Event::Type type, ivec2 windowAt, uint32_t ms);

    LoopClient& client;
    InputState state;
    uint32_t baseTime = 0;
    bool clockStarted = false;
    int lastPresentedTick = -1;
    ivec2 windowPointer;   // the pointer in window pixels at the last event or poll
    bool pressed = false;  // the left button is down on the screen
    bool kept = false;     // the client has kept what it holds; the game is ending
    const Image* pointerImage = nullptr;
    int pointerHotX = 0, pointerHotY = 0;
    int pointerSet = 0;  // the picture set the platform's pointer was made from; 0 for none
};

// The loop that runs the game, while one does.
Loop* runningLoop();
// Keeps what the game holds, if a loop runs (before a fatal error ends the process).
void keepBeforeEnd();
