#include "runtime/loop.h"

#include <algorithm>
#include <cstdlib>

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#include <emscripten/eventloop.h>
#endif

#include "runtime/display.h"
#include "runtime/frame.h"
#include "runtime/image.h"
#include "runtime/png_io.h"

namespace {

Loop* running = nullptr;

// A rest wakes at least this often (milliseconds), so that a stop signal, which does
// not interrupt the window system's wait, is seen soon.
constexpr int32_t restSlice = 250;

}  // namespace

Loop* runningLoop() { return running; }

void keepBeforeEnd() {
    if (running) running->keepHeld();
}

Loop::Loop(LoopClient& client) : client(client) { running = this; }

Loop::~Loop() {
    if (running == this) running = nullptr;
}

void Loop::keepHeld() {
    // Once only: keeping may fail and report, and the report may end the game.
    if (kept) return;
    kept = true;
    client.keep();
}

void Loop::quit() {
    keepHeld();
    platform().exitProcess(0);
    std::abort();  // not reached: the platform ends the process
}

void Loop::setPointerPicture(const Image* cursor, int hotX, int hotY) {
    pointerImage = cursor;
    pointerHotX = hotX;
    pointerHotY = hotY;
    pointerSet = 0;
    followPointerPicture();
}

// The platform's pointer follows the picture set, so it keeps the window's scale.
void Loop::followPointerPicture() {
    if (!pointerImage || pointerSet == pictureSet()) return;
    pointerSet = pictureSet();
    Pixels picture;
    if (!decodePng(pointerImage->fileInUse(), picture).empty() || pointerImage->width <= 0) return;
    int scale = picture.width / pointerImage->width;
    platform().setPointerPicture(picture, pointerHotX * scale, pointerHotY * scale);
}

int32_t Loop::elapsedMilliseconds() const { return static_cast<int32_t>(platform().millisecondClock() - baseTime); }

void Loop::updateTicks() {
    uint32_t t = platform().millisecondClock();
    if (!clockStarted) {
        baseTime = t;
        clockStarted = true;
        return;
    }
    int target = static_cast<int32_t>(t - baseTime) / 10;
    if (state.ticks < target) state.ticks = target;
}

void Loop::sleepUntilNextTick() {
    int32_t due = (state.ticks + 1) * 10 - elapsedMilliseconds();
    platform().sleepMilliseconds(due > 0 ? static_cast<uint32_t>(due) : 1);
    updateTicks();
}

// A pointer that moved is told before what happened where it went.
void Loop::send(Event::Type type, ivec2 windowAt, uint32_t ms) {
    Event event;
    event.ms = ms;
    if (windowAt != windowPointer) {
        windowPointer = windowAt;
        logicalPixelUnder(currentLetterbox(), windowAt.x, windowAt.y, state.pointer.x, state.pointer.y);
        state.keyboardInUse = false;
        event.type = Event::Move;
        event.at = state.pointer;
        client.handle(event);
    }
    if (type == Event::Move) return;
    event.type = type;
    event.at = state.pointer;
    client.handle(event);
}

void Loop::takeInput() {
    InputEvent raw;
    while (platform().nextEvent(raw)) {
        const uint32_t ms = platform().millisecondClock();
        switch (raw.type) {
            case InputEvent::Quit: quit();
            case InputEvent::KeyDown: {
                state.keyboardInUse = true;
                Event event;
                event.type = Event::KeyDown;
                event.at = state.pointer;
                event.ms = ms;
                event.key = raw.key;
                client.handle(event);
                break;
            }
            case InputEvent::WindowChanged: {
                followWindowSize();
                Event event;
                event.type = Event::Resize;
                event.at = state.pointer;
                event.ms = ms;
                client.handle(event);
                break;
            }
            case InputEvent::ButtonDown:
            case InputEvent::ButtonUp: {
                if (raw.button != 1) break;
                const ivec2 at(raw.x, raw.y);
                if (raw.type == InputEvent::ButtonDown) {
                    state.keyboardInUse = false;
                    int x = 0, y = 0;
                    // A press in the margin hits nothing.
                    if (!logicalPixelUnder(currentLetterbox(), raw.x, raw.y, x, y)) break;
                    pressed = true;
                    send(Event::Press, at, ms);
                } else if (pressed) {
                    pressed = false;
                    send(Event::Release, at, ms);
                }
                break;
            }
        }
    }
    followWindowSize();
    followPointerPicture();
    int x = 0, y = 0;
    platform().mousePosition(x, y);
    send(Event::Move, ivec2(x, y), platform().millisecondClock());
    updateTicks();
}

bool Loop::frame() {
    takeInput();
    client.update(state.ticks);
    client.draw();
    const bool changed = submitFrame();
    platform().swapBuffers(changed);
    lastPresentedTick = state.ticks;
    return changed;
}

void Loop::pass() { waitAfterFrame(frame()); }

void Loop::waitAfterFrame(bool frameChanged) {
    updateTicks();
    const int wake = client.wakeTick(lastPresentedTick);
    if (client.animating()) {
        // The next frame of what moves, whatever input comes meanwhile.
        while (state.ticks < wake) sleepUntilNextTick();
    } else if (!frameChanged) {
        // Nothing moves and the frame on show is the one drawn: rest until input or the wake.
        while (state.ticks < wake) {
            int64_t due = static_cast<int64_t>(wake) * 10 - elapsedMilliseconds();
            auto slice = static_cast<uint32_t>(std::clamp<int64_t>(due, 1, restSlice));
            if (platform().waitForEvent(slice)) break;
            updateTicks();
        }
    }
    // At most one frame a tick, so no loop spins.
    while (state.ticks <= lastPresentedTick) sleepUntilNextTick();
}

#ifndef __EMSCRIPTEN__
void Loop::run() {
    for (;;) pass();
}

void Loop::wake() {}
#else
namespace {

// The page's frame callback runs a pass while something moves; at rest it is paused
// until input comes (the window wakes the loop) or the client's wake falls due.
bool paused = false;
long wakeTimer = 0;

void resumeLoop(void*) {
    if (!paused) return;
    paused = false;
    emscripten_resume_main_loop();
}

}  // namespace

void Loop::run() {
    emscripten_set_main_loop_arg(
        [](void* arg) {
            Loop& loop = *static_cast<Loop*>(arg);
            // The pictures that come with the page are decoded while the game starts.
            if (!platform().ready()) return;
            const bool changed = loop.frame();
            if (loop.client.animating() || changed) return;
            const int wake = loop.client.wakeTick(loop.state.ticks);
            paused = true;
            emscripten_pause_main_loop();
            if (wakeTimer) emscripten_clear_timeout(wakeTimer);
            wakeTimer = 0;
            if (wake != noWakeTick) {
                const double due = static_cast<double>(wake) * 10 - loop.elapsedMilliseconds();
                wakeTimer = emscripten_set_timeout(resumeLoop, std::max(due, 1.0), nullptr);
            }
        },
        this, 0, false);
}

void Loop::wake() { resumeLoop(nullptr); }
#endif
