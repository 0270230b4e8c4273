/*
 * Plays a script of input against the game on a simulated clock. The chained calls only append
 * steps; nextEvent and waitForEvent run those that are due, and their actions change the mouse or
 * window or queue events for nextEvent to hand out. Time advances only through swaps, sleeps and
 * waits, so no real time is spent. The object registers itself as the platform and must outlive
 * the game's use of it.
 */
#include "tests/harness/scripted_platform.h"

#include "runtime/display.h"

ScriptedPlatform::ScriptedPlatform() { setPlatform(this); }

ScriptedPlatform::~ScriptedPlatform() { setPlatform(nullptr); }

ScriptedPlatform& ScriptedPlatform::after(uint32_t ms, std::function<void()> action) {
    // The delay counts from the moment the previous step ran: after(100) followed by after(50)
    // fires the second 50 ms after the first. The null condition marks a timed step.
    steps.push_back({ms, nullptr, std::move(action)});
    return *this;
}

ScriptedPlatform& ScriptedPlatform::when(std::function<bool()> condition, std::function<void()> action) {
    steps.push_back({0, std::move(condition), std::move(action)});
    return *this;
}

ScriptedPlatform& ScriptedPlatform::moveTo(int x, int y, uint32_t delay) {
    return after(delay, [this, x, y] { setMouse(x, y); });
}

ScriptedPlatform& ScriptedPlatform::press(uint32_t delay) {
    return after(delay, [this] { queue({InputEvent::ButtonDown, 1}); });
}

ScriptedPlatform& ScriptedPlatform::release(uint32_t delay) {
    return after(delay, [this] { queue({InputEvent::ButtonUp, 1}); });
}

ScriptedPlatform& ScriptedPlatform::click(int x, int y) { return moveTo(x, y).press().release(); }

ScriptedPlatform& ScriptedPlatform::drag(int x0, int y0, int x1, int y1) {
    moveTo(x0, y0).press();
    // Multiplying before dividing makes the last of the four moves land exactly on the target: 0
    // to 10 passes 2, 5, 7 and 10.
    for (int k = 1; k <= 4; ++k) moveTo(x0 + (x1 - x0) * k / 4, y0 + (y1 - y0) * k / 4);
    return release();
}

ScriptedPlatform& ScriptedPlatform::key(Key key, uint32_t delay) {
    KeyPress press;
    press.key = key;
    return this->key(press, delay);
}

ScriptedPlatform& ScriptedPlatform::key(KeyPress press, uint32_t delay) {
    return after(delay, [this, press] { queue(InputEvent(press)); });
}

ScriptedPlatform& ScriptedPlatform::quit(uint32_t delay) {
    return after(delay, [this] { queue({InputEvent::Quit, 0}); });
}

ScriptedPlatform& ScriptedPlatform::resizeWindow(int width, int height, uint32_t delay) {
    return after(delay, [this, width, height] {
        setWindowSize(width, height);
        queue(InputEvent(InputEvent::WindowChanged));
    });
}

void ScriptedPlatform::runDueSteps() {
    while (!steps.empty()) {
        Step& step = steps.front();
        // Only the front step is examined, so one that is not due holds back all those behind it.
        bool due = step.condition ? step.condition() : now - stepClock >= step.delay;
        if (!due) return;
        // The action is moved out before the pop destroys its step, and the clock is reset first,
        // so an action may safely append further steps.
        auto action = std::move(step.action);
        steps.pop_front();
        stepClock = now;
        action();
    }
}

bool ScriptedPlatform::nextEvent(InputEvent& event) {
    runDueSteps();
    if (pending.empty()) return false;
    event = pending.front();
    pending.pop_front();
    return true;
}

void ScriptedPlatform::mousePosition(int& x, int& y) {
    x = mouseX;
    y = mouseY;
}

void ScriptedPlatform::swapBuffers(bool frameChanged) {
    if (beforeSwap) beforeSwap();
    ++swaps;
    changedFrames += frameChanged;
    now += swapCost;
}

void ScriptedPlatform::sleepMilliseconds(uint32_t ms) {
    ++sleeps;
    advanceClock(ms);
}

void ScriptedPlatform::advanceClock(uint32_t ms) {
    now += ms;
    if (now > limit) throw ScriptTimeout("scripted run still going after " + std::to_string(limit) + " ms");
}

bool ScriptedPlatform::waitForEvent(uint32_t ms) {
    ++waits;
    // Cleared so that only a mouse move made during this wait can end it.
    mouseMoved = false;
    for (uint32_t waited = 0;; ++waited) {
        // Steps run before the timeout test, so even a wait of 0 ms performs those already due.
        runDueSteps();
        if (!pending.empty() || mouseMoved) return true;
        // A step waiting on a condition may be waiting on the game's clock, which the
        // game reads only between waits: give it back every tick.
        bool conditionNext = !steps.empty() && steps.front().condition;
        // With a condition at the front, a wait of 50 ms returns false after 10.
        if (waited == ms || (conditionNext && waited == 10)) return false;
        advanceClock(1);
    }
}
