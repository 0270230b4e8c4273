#pragma once

#include <cstdint>

#include "runtime/png_io.h"

// What the frame pump needs from the outside world. The game runs on the SDL
// platform; tests install a scripted one to drive screens with a fake clock
// and mouse, faster than real time.
// The keys the game reads, named for what they are whatever the keyboard layout.
enum class Key {
    Other,
    Escape,
    Enter,
    Space,
    Tab,
    Backspace,
    Left,
    Right,
    Up,
    Down,
    PageUp,
    PageDown,
    Home,
    End,
    F1,
    Letter
};

struct KeyPress {
    Key key = Key::Other;
    char letter = 0;  // "A" to "Z" for Key::Letter
    bool shift = false, ctrl = false, alt = false;
    bool repeat = false;  // sent again because the key is held
};

struct InputEvent {
    // WindowChanged: resized, uncovered or the like; what is shown may need drawing again.
    enum Type { ButtonDown, ButtonUp, Quit, KeyDown, WindowChanged };
    InputEvent(Type type = Quit, int button = 0) : type(type), button(button) {}
    explicit InputEvent(const KeyPress& key) : type(KeyDown), key(key) {}

    Type type;
    int button = 0;  // 1 is the left button
    KeyPress key;
    int x = 0, y = 0;  // where a button went, in window pixels
};

class Platform {
public:
    virtual ~Platform() = default;
    virtual uint32_t millisecondClock() = 0;
    virtual bool nextEvent(InputEvent& event) = 0;
    // In window pixels; the frame pump maps them to the logical screen.
    virtual void mousePosition(int& x, int& y) = 0;
    // Shows the frame; an unchanged frame need not be shown again.
    virtual void swapBuffers(bool frameChanged) = 0;
    virtual void sleepMilliseconds(uint32_t ms) = 0;
    // Returns once an event is waiting (true) or after `ms` (false), leaving it queued.
    virtual bool waitForEvent(uint32_t ms) = 0;
    // The pointer's picture in window pixels, (hotX, hotY) the point that it points with;
    // the window system draws it, so moving the pointer needs no frame.
    virtual void setPointerPicture(const Pixels& picture, int hotX, int hotY) = 0;
    // Whether the game may end itself when the player asks: a page cannot close itself.
    virtual bool mayEndItself() { return true; }
    // Whether what the game loads is at hand (a page decodes its pictures meanwhile).
    virtual bool ready() { return true; }
    // Ends the process; never returns to the caller.
    [[noreturn]] virtual void exitProcess(int status) = 0;
};

// The platform in use: SDL's unless a test installed its own.
Platform& platform();
void setPlatform(Platform* replacement);  // null restores SDL's
