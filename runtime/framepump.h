#pragma once

#include "runtime/platform.h"

// Input and time as plain globals, brought up to date by every presented frame.
extern int pointerX;
extern int pointerY;
extern int leftDown;  // 1 after a left press; screens clear it to consume a click
extern int ticks;     // whole 10 ms periods since the first poll
// Left presses on the screen since the pump started: tells a new press from one held on.
extern int pressCount;

// True from a key press until the mouse next moves or is pressed: the screens show
// where the keyboard is (focus rings, the tile cursor) only then.
extern bool keyboardInUse;

// Called when the window is closed, before the process ends with status 0.
extern void (*quitHook)();

// Ends the game the way closing the window does: the quit hook, then status 0.
[[noreturn]] void quitGame();

// The oldest key press the screens have not read yet; false when there is none.
bool takeKey(KeyPress& key);
// Forgets unread key presses (a screen that reads none leaves none for the next).
void dropKeys();

class Image;
// The pointer's picture, its hot spot (hotX, hotY) in logical pixels; shown over the
// frames at the scale of the picture set in use.
void setPointerPicture(const Image* cursor, int hotX, int hotY);

// Shows the frame and polls input. Returns no sooner
// than the tick after the previous frame's, so idle screens do not spin.
void presentFrame();

// For a screen on which nothing moves by itself: as presentFrame, but when the frame
// is the one already shown and no input came, waits for input (or until the tick
// `wakeTick`) instead of waking every tick.
constexpr int noWakeTick = 0x7fffffff;
void presentRestingFrame(int wakeTick = noWakeTick);

// Drains events, samples the pointer and advances the tick clock; returns whether any
// input came (an event, the pointer moved). A press stays visible in leftDown until a
// frame has been presented, however quick the tap.
bool pollInput();

// Returns once ticks >= start + count, polling input while it sleeps.
void waitTicks(int start, int count);

bool pointInRect(int x, int y, int left, int top, int right, int bottom);
bool pointerInRect(int left, int top, int right, int bottom);

// Puts the pump back to its state at process start (for tests that run many screens).
void resetFramePump();
