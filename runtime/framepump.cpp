#include "runtime/framepump.h"

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <deque>

#include "runtime/display.h"
#include "runtime/frame.h"
#include "runtime/image.h"
#include "runtime/platform.h"
#include "runtime/png_io.h"

int pointerX = 0;
int pointerY = 0;
int leftDown = 0;
int pressCount = 0;
int ticks = 0;
bool keyboardInUse = false;
void (*quitHook)() = nullptr;

namespace {

uint32_t baseTime = 0;
bool clockStarted = false;
int lastPresentedTick = -1;
// A quick tap must not be lost: a release that arrives before any screen had a
// frame in which to see its press waits until the poll after that frame.
bool pressUnseen = false;
bool releasePending = false;
int slotX = 0, slotY = 0;  // the mouse's position at the last poll
// Where the unseen press was made. A whole drag may arrive between two frames (the
// game was busy): the screen first sees the press there, and where the pointer went
// at the next poll, so the drag is not taken for a tap at its end.
int pressAtX = 0, pressAtY = 0;

// Key presses not yet read, oldest first; a screen that reads none cannot make it grow for ever.
std::deque<KeyPress> unreadKeys;
constexpr size_t unreadKeyLimit = 32;

const Image* pointerImage = nullptr;
int pointerHotX = 0, pointerHotY = 0;
int pointerSet = 0;  // the picture set the platform's pointer was made from; 0 for none

void onKey(const KeyPress& key) {
    keyboardInUse = true;
    if (unreadKeys.size() < unreadKeyLimit) unreadKeys.push_back(key);
}

void onMouseButton(const InputEvent& event) {
    if (event.button != 1) return;
    if (event.type == InputEvent::ButtonDown) {
        keyboardInUse = false;
        int x = 0, y = 0;
        if (!logicalPixelUnder(currentLetterbox(), event.x, event.y, x, y))
            return;  // a press in the margin hits nothing
        leftDown = 1;
        ++pressCount;
        pressUnseen = true;
        pressAtX = event.x;
        pressAtY = event.y;
        releasePending = false;
    } else if (pressUnseen) {
        releasePending = true;
    } else {
        leftDown = 0;
    }
}

int32_t elapsedMilliseconds() { return static_cast<int32_t>(platform().millisecondClock() - baseTime); }

void updateTicks() {
    uint32_t t = platform().millisecondClock();
    if (!clockStarted) {
        baseTime = t;
        clockStarted = true;
        return;
    }
    int target = static_cast<int32_t>(t - baseTime) / 10;
    if (ticks < target) ticks = target;
}

void sleepUntilNextTick() {
    int32_t elapsed = elapsedMilliseconds();
    int32_t due = (ticks + 1) * 10 - elapsed;
    platform().sleepMilliseconds(due > 0 ? static_cast<uint32_t>(due) : 1);
}

// The platform's pointer follows the picture set, so it keeps the window's scale.
void followPointerPicture() {
    if (!pointerImage || pointerSet == pictureSet()) return;
    pointerSet = pictureSet();
    Pixels picture;
    if (!decodePng(pointerImage->fileInUse(), picture).empty() || pointerImage->width <= 0) return;
    int scale = picture.width / pointerImage->width;
    platform().setPointerPicture(picture, pointerHotX * scale, pointerHotY * scale);
}

}  // namespace

void setPointerPicture(const Image* cursor, int hotX, int hotY) {
    pointerImage = cursor;
    pointerHotX = hotX;
    pointerHotY = hotY;
    pointerSet = 0;
    followPointerPicture();
}

bool pollInput() {
    if (releasePending && !pressUnseen) {
        leftDown = 0;
        releasePending = false;
    }
    bool input = false;
    InputEvent event;
    while (platform().nextEvent(event)) {
        input = true;
        if (event.type == InputEvent::Quit) quitGame();
        if (event.type == InputEvent::KeyDown) onKey(event.key);
        else if (event.type != InputEvent::WindowChanged) onMouseButton(event);
    }
    followWindowSize();
    followPointerPicture();
    int x = 0, y = 0;
    platform().mousePosition(x, y);
    if (pressUnseen) x = pressAtX, y = pressAtY;
    if (x != slotX || y != slotY) {
        logicalPixelUnder(currentLetterbox(), x, y, pointerX, pointerY);
        keyboardInUse = false;
        input = true;
    }
    slotX = x;
    slotY = y;
    updateTicks();
    return input;
}

namespace {

// A rest wakes at least this often (milliseconds), so that a stop signal, which does
// not interrupt the window system's wait, is seen soon.
constexpr int32_t restSlice = 250;

void present(bool resting, int wakeTick) {
    bool changed = submitFrame();
    platform().swapBuffers(changed);
    // Keys a screen has not read yet are input too.
    bool input = pollInput() || !unreadKeys.empty();
    if (resting && !changed) {
        while (!input && ticks < wakeTick) {
            int64_t due = static_cast<int64_t>(wakeTick) * 10 - elapsedMilliseconds();
            int32_t wait = static_cast<int32_t>(std::clamp<int64_t>(due, 1, restSlice));
            platform().waitForEvent(static_cast<uint32_t>(wait));
            input = pollInput();
        }
    }
    while (ticks <= lastPresentedTick) {
        sleepUntilNextTick();
        pollInput();
    }
    lastPresentedTick = ticks;
    pressUnseen = false;  // the screen looks at its input now
}

}  // namespace

void presentFrame() { present(false, 0); }

void presentRestingFrame(int wakeTick) { present(true, wakeTick); }

void waitTicks(int start, int count) {
    while (ticks < start + count) {
        pollInput();
        if (ticks < start + count) sleepUntilNextTick();
    }
}

void quitGame() {
    if (quitHook) quitHook();
    platform().exitProcess(0);
    std::abort();  // not reached: the platform ends the process
}

bool takeKey(KeyPress& key) {
    if (unreadKeys.empty()) return false;
    key = unreadKeys.front();
    unreadKeys.pop_front();
    return true;
}

void dropKeys() { unreadKeys.clear(); }

bool pointInRect(int x, int y, int left, int top, int right, int bottom) {
    return left <= x && x <= right && top <= y && y <= bottom;
}

bool pointerInRect(int left, int top, int right, int bottom) {
    return pointInRect(pointerX, pointerY, left, top, right, bottom);
}

void resetFramePump() {
    pointerX = pointerY = leftDown = ticks = pressCount = 0;
    keyboardInUse = false;
    unreadKeys.clear();
    baseTime = 0;
    clockStarted = false;
    lastPresentedTick = -1;
    pressUnseen = false;
    releasePending = false;
    slotX = slotY = 0;
    pointerSet = 0;
}
