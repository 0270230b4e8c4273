#pragma once

#include <deque>
#include <functional>
#include <stdexcept>
#include <string>

#include "math/vec.h"
#include "runtime/platform.h"

// Thrown where the game would end the process, so a test can look at the state afterwards.
struct ProcessExit {
    int status;
};

// A clock that only moves when the game sleeps or presents, and a mouse that
// follows a script of steps. Each step waits for its delay (counted from the
// step before) or its condition, then acts.
class ScriptedPlatform : public Platform {
public:
    ScriptedPlatform();   // installs itself
    ~ScriptedPlatform();  // restores SDL's platform

    // Script steps.
    ScriptedPlatform& after(uint32_t ms, std::function<void()> action);
    ScriptedPlatform& when(std::function<bool()> condition, std::function<void()> action);
    // Common actions, as steps.
    ScriptedPlatform& moveTo(int x, int y, uint32_t delay = 20);
    ScriptedPlatform& press(uint32_t delay = 20);
    ScriptedPlatform& release(uint32_t delay = 20);
    ScriptedPlatform& click(int x, int y);  // move, press, release
    ScriptedPlatform& click(ivec2 p) { return click(p.x, p.y); }
    // Press at (x0, y0), move to (x1, y1) over a few frames, release.
    ScriptedPlatform& drag(int x0, int y0, int x1, int y1);
    ScriptedPlatform& quit(uint32_t delay = 20);
    // A key going down, as the window would report it.
    ScriptedPlatform& key(Key key, uint32_t delay = 20);
    ScriptedPlatform& key(KeyPress press, uint32_t delay = 20);
    // Resizes the real window, as the player or the window manager would; positions
    // given to the mouse steps are window pixels, so after this they are scaled ones.
    ScriptedPlatform& resizeWindow(int width, int height, uint32_t delay = 20);

    // Direct input, for use inside actions.
    void setMouse(int x, int y) { mouseX = x, mouseY = y, mouseMoved = true; }
    // An event carries the pointer's place when it was queued, as a window system's do.
    void queue(InputEvent event) {
        if (event.type != InputEvent::Quit) event.x = mouseX, event.y = mouseY;
        pending.push_back(event);
    }
    bool scriptDone() const { return steps.empty(); }

    uint32_t millisecondClock() override { return now; }
    bool nextEvent(InputEvent& event) override;
    void mousePosition(int& x, int& y) override;
    void swapBuffers(bool frameChanged) override;
    void sleepMilliseconds(uint32_t ms) override;
    bool waitForEvent(uint32_t ms) override;
    void setPointerPicture(const Pixels& picture, int hotX, int hotY) override {
        pointerPicture = picture, pointerHotX = hotX, pointerHotY = hotY;
    }
    [[noreturn]] void exitProcess(int status) override { throw ProcessExit{status}; }

    uint32_t now = 1000;
    uint32_t swapCost = 0;    // milliseconds a presented frame takes
    uint32_t limit = 600000;  // a screen still running after this much scripted time fails the test
    int swaps = 0;            // frames presented, changed or not
    int changedFrames = 0;
    int sleeps = 0;
    int waits = 0;                     // waits for input
    std::function<void()> beforeSwap;  // sees each finished frame before it is shown
    Pixels pointerPicture;             // the pointer the game asked for last
    int pointerHotX = -1, pointerHotY = -1;

private:
    struct Step {
        uint32_t delay = 0;
        std::function<bool()> condition;
        std::function<void()> action;
    };
    void runDueSteps();
    void advanceClock(uint32_t ms);

    std::deque<Step> steps;
    std::deque<InputEvent> pending;
    uint32_t stepClock = 1000;  // when the previous step ran
    int mouseX = 0, mouseY = 0;
    bool mouseMoved = false;  // since the last wait for input began
};

// Why a scripted run ran out of time.
struct ScriptTimeout : std::runtime_error {
    using std::runtime_error::runtime_error;
};
