#include <SDL.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <thread>
#include <utility>
#include <vector>

#include "runtime/clipboard.h"
#include "runtime/display.h"
#include "runtime/frame.h"
#include "runtime/image.h"
#include "runtime/loop.h"
#include "runtime/platform.h"
#include "runtime/renderer.h"
#include "runtime/sound.h"
#include "runtime/window.h"
#include "runtime/window_drawing.h"
#include "runtime/xsession.h"

namespace {

SDL_Window* window = nullptr;
WindowPlacement placement;  // the full-screen choice and the last windowed size

// Whether full screen cannot be had here, and why: SDL would take the window for full
// screen while nothing resized it, and frames would be drawn for a size it does not
// have (which the X server answers by ending the game).
bool fullscreenRefused(std::string& why) {
    if (windowManagerRuns()) return false;
    why = "no window manager runs to make the window cover the screen";
    return true;
}

// Full screen at the desktop's resolution, or back; false, with why not, where the
// display cannot make the change.
bool switchFullscreen(bool fullscreen, std::string& why) {
    if (fullscreen && fullscreenRefused(why)) return false;
    if (SDL_SetWindowFullscreen(window, fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
        why = SDL_GetError();
        return false;
    }
    placement.fullscreen = fullscreen;
    return true;
}

bool isToggleKey(const SDL_KeyboardEvent& key) {
    if (key.repeat) return false;
    bool enter = key.keysym.sym == SDLK_RETURN || key.keysym.sym == SDLK_KP_ENTER;
    return key.keysym.sym == SDLK_F11 || (enter && (key.keysym.mod & KMOD_ALT));
}

// False for modifier keys alone; keys the game has no name for are Key::Other.
bool translateKey(const SDL_KeyboardEvent& e, KeyPress& key) {
    const SDL_Keycode code = e.keysym.sym;
    key = KeyPress();
    switch (code) {
        case SDLK_ESCAPE: key.key = Key::Escape; break;
        case SDLK_RETURN:
        case SDLK_KP_ENTER: key.key = Key::Enter; break;
        case SDLK_SPACE: key.key = Key::Space; break;
        case SDLK_TAB: key.key = Key::Tab; break;
        case SDLK_BACKSPACE: key.key = Key::Backspace; break;
        case SDLK_LEFT: key.key = Key::Left; break;
        case SDLK_RIGHT: key.key = Key::Right; break;
        case SDLK_UP: key.key = Key::Up; break;
        case SDLK_DOWN: key.key = Key::Down; break;
        case SDLK_PAGEUP: key.key = Key::PageUp; break;
        case SDLK_PAGEDOWN: key.key = Key::PageDown; break;
        case SDLK_HOME: key.key = Key::Home; break;
        case SDLK_END: key.key = Key::End; break;
        case SDLK_F1: key.key = Key::F1; break;
        case SDLK_LSHIFT:
        case SDLK_RSHIFT:
        case SDLK_LCTRL:
        case SDLK_RCTRL:
        case SDLK_LALT:
        case SDLK_RALT:
        case SDLK_LGUI:
        case SDLK_RGUI:
        case SDLK_MODE:
        case SDLK_F11: return false;
        default:
            if (code >= SDLK_a && code <= SDLK_z) {
                key.key = Key::Letter;
                key.letter = static_cast<char>('A' + (code - SDLK_a));
            }
    }
    key.shift = (e.keysym.mod & KMOD_SHIFT) != 0;
    key.ctrl = (e.keysym.mod & KMOD_CTRL) != 0;
    key.alt = (e.keysym.mod & KMOD_ALT) != 0;
    key.repeat = e.repeat != 0;
    return true;
}

std::atomic<bool> stopRequested = false;  // lock-free: set by a signal handler, read by the box watcher too

extern "C" void onStopSignal(int) { stopRequested = true; }

class SdlPlatform : public Platform {
public:
    uint32_t millisecondClock() override { return SDL_GetTicks(); }

    bool nextEvent(InputEvent& event) override {
        if (stopRequested) {
            event = {InputEvent::Quit, 0};
            return true;
        }
        SDL_Event e;
        while (SDL_PollEvent(&e)) {
            switch (e.type) {
                case SDL_QUIT: event = InputEvent(); return true;
                case SDL_KEYDOWN:
                    // F11 and Alt+Enter belong to the window; the screens never see them.
                    if (isToggleKey(e.key)) {
                        toggleFullscreen();
                    } else if (KeyPress key; translateKey(e.key, key)) {
                        event = InputEvent(key);
                        return true;
                    }
                    break;
                case SDL_MOUSEBUTTONDOWN:
                case SDL_MOUSEBUTTONUP:
                    event.type = e.type == SDL_MOUSEBUTTONDOWN ? InputEvent::ButtonDown : InputEvent::ButtonUp;
                    event.button = e.button.button;
                    event.x = e.button.x;
                    event.y = e.button.y;
                    return true;
                case SDL_WINDOWEVENT:
                    followWindowSize();  // before any press that follows it is mapped
                    // The window system may have lost what was shown: show the frame again.
                    if (e.window.event == SDL_WINDOWEVENT_EXPOSED) forgetShownFrame();
                    event = InputEvent(InputEvent::WindowChanged);
                    return true;
                default: break;  // everything else is ignored
            }
        }
        return false;
    }

    void mousePosition(int& x, int& y) override { SDL_GetMouseState(&x, &y); }
    void swapBuffers(bool frameChanged) override {
        if (frameChanged) showFrame();
    }
    void sleepMilliseconds(uint32_t ms) override { SDL_Delay(ms); }
    bool waitForEvent(uint32_t ms) override {
        return stopRequested || SDL_WaitEventTimeout(nullptr, static_cast<int>(ms)) == 1;
    }

    void setPointerPicture(const Pixels& picture, int hotX, int hotY) override {
        SDL_Surface* surface =
            SDL_CreateRGBSurfaceWithFormatFrom(const_cast<unsigned char*>(picture.rgba.data()), picture.width,
                                               picture.height, 32, picture.width * 4, SDL_PIXELFORMAT_RGBA32);
        if (!surface) return;
        SDL_Cursor* made = SDL_CreateColorCursor(surface, hotX, hotY);
        SDL_FreeSurface(surface);
        if (!made) return;  // the window keeps the pointer it has
        SDL_SetCursor(made);
        SDL_ShowCursor(SDL_ENABLE);
        // SDL keeps its cursors until it quits; the one replaced is freed here.
        if (cursor) SDL_FreeCursor(cursor);
        cursor = made;
    }

    [[noreturn]] void exitProcess(int status) override {
        // Closing the device lets the audio backend finish what it was writing.
        shutdownAudio();
        std::exit(status);
    }

private:
    SDL_Cursor* cursor = nullptr;
};

SdlPlatform sdlPlatform;

std::string environment(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

// Opens the window with the drawing path of `kind` in place; false when GL turned
// out to draw on the CPU and `refuseSoftwareGl` asked to be told (no window is left).
bool openWindowFor(RendererKind kind, bool refuseSoftwareGl, int width, int height, bool fullscreen) {
    Uint32 flags = SDL_WINDOW_RESIZABLE | prepareWindowFor(kind);
    if (fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    window = SDL_CreateWindow("Varnok", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height, flags);
    if (!window) fatalError(std::string("cannot open the window: ") + SDL_GetError());
    if (attachRenderer(window, kind, refuseSoftwareGl)) return true;
    SDL_DestroyWindow(window);
    window = nullptr;
    return false;
}

}  // namespace

Platform& windowPlatform() { return sdlPlatform; }

bool windowOpen() { return window != nullptr; }

void windowDrawingSize(int& width, int& height) { drawingSize(window, width, height); }

bool windowPixelsLost() { return drawingTargetLost(); }

void windowFollowNewSize() { followNewSize(window); }

void windowNoteSize() {
    if (!placement.fullscreen && !(SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN))
        SDL_GetWindowSize(window, &placement.width, &placement.height);
}

// Every set is installed beside the game.
int windowPictureSet(int wanted) { return wanted; }

void setWindowIcon(Pixels& icon) {
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(icon.rgba.data(), icon.width, icon.height, 32,
                                                              icon.width * 4, SDL_PIXELFORMAT_RGBA32);
    if (!surface) return;
    SDL_SetWindowIcon(window, surface);
    SDL_FreeSurface(surface);
}

namespace {

// SDL shows the box from a process of its own and waits for it; ending that process
// (whatever this one started) gives the game back.
void closeBoxes() {
    std::ifstream children("/proc/self/task/" + std::to_string(::getpid()) + "/children");
    for (pid_t child = 0; children >> child;) ::kill(child, SIGKILL);
}

}  // namespace

namespace {

int lastCopy = 0;
CopyOutcome lastCopyOutcome = CopyOutcome::Waiting;

}  // namespace

int copyToClipboard(const std::string& text) {
    // Under X the window owns the selection and serves it for as long as it is open.
    lastCopyOutcome = SDL_SetClipboardText(text.c_str()) == 0 ? CopyOutcome::Copied : CopyOutcome::Failed;
    if (lastCopyOutcome == CopyOutcome::Failed) std::fprintf(stderr, "varnok: could not copy: %s\n", SDL_GetError());
    return ++lastCopy;
}

CopyOutcome copyOutcome(int request) { return request == lastCopy ? lastCopyOutcome : CopyOutcome::Waiting; }

void showMessageBox(const std::string& message) {
    // The game is ending: standard error has said it.
    if (stopRequested) return;
    const std::string text = wrappedText(message);  // SDL's box does not wrap its text
    // A stop signal while the box waits closes it, and the game then ends as closing
    // the window ends it.
    std::atomic<bool> waiting = true, watching = false;
    std::thread watcher([&waiting, &watching] {
        watching = true;
        while (waiting && !stopRequested) std::this_thread::sleep_for(std::chrono::milliseconds(20));
        if (waiting) closeBoxes();
    });
    // The box's process is forked from this one: not while the watcher is still being
    // set up, when a sanitizer's runtime may hold a lock the child would wait on for ever.
    while (!watching) std::this_thread::yield();
    SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_WARNING, "Varnok", text.c_str(), window);
    waiting = false;
    watcher.join();
    if (stopRequested) {
        if (Loop* loop = runningLoop()) loop->quit();
        platform().exitProcess(0);
    }
}

void keepStandardDescriptors() {
    // Else the next file or connection opened would take the place of one, and what
    // the game prints would go into it.
    for (int fd = 0; fd <= 2; ++fd)
        if (::fcntl(fd, F_GETFD) < 0 && errno == EBADF && ::open("/dev/null", O_RDWR) != fd) std::abort();
}

void catchStopSignals() {
    std::signal(SIGPIPE, SIG_IGN);
    struct sigaction action {};
    action.sa_handler = onStopSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    // SDL leaves a handler that is set alone.
    for (int stop : {SIGHUP, SIGQUIT, SIGTERM, SIGINT}) sigaction(stop, &action, nullptr);
}

void createWindow(const WindowRequest& request) {
    // Left to itself SDL falls back to a driver without a window when there is no
    // display, and the game would run unseen for ever.
    std::string asked = environment("SDL_VIDEODRIVER"), x11 = environment("DISPLAY"),
                wayland = environment("WAYLAND_DISPLAY");
    if (asked.empty()) {
        if (x11.empty() && wayland.empty())
            fatalError("no display to open the window on: DISPLAY and WAYLAND_DISPLAY are not set");
        SDL_SetHint(SDL_HINT_VIDEODRIVER, x11.empty() ? "wayland" : wayland.empty() ? "x11" : "x11,wayland");
    }
    if (SDL_Init(SDL_INIT_TIMER | SDL_INIT_VIDEO) != 0) {
        std::string where = asked.empty() ? " on the display \"" + (x11.empty() ? wayland : x11) + "\"" : "";
        fatalError("cannot open the window" + where + ": " + SDL_GetError());
    }
    setMarginColour(request.margin);

    SDL_Rect usable{0, 0, 1024, 768};
    SDL_GetDisplayUsableBounds(0, &usable);
    int width = request.width, height = request.height;
    if (request.scale > 0 || width <= 0 || height <= 0) {
        double scale = request.scale > 0 ? request.scale : defaultWindowScale(usable.w, usable.h);
        width = static_cast<int>(std::lround(screenWidth * scale));
        height = static_cast<int>(std::lround(screenHeight * scale));
    } else {
        // A size remembered from a larger display must not hang off this one.
        width = std::min(width, usable.w);
        height = std::min(height, usable.h);
    }
    bool fullscreen = request.fullscreen;
    std::string why;
    if (fullscreen && fullscreenRefused(why)) {
        std::fprintf(stderr, "varnok: cannot start in full screen: %s; the game opens in a window\n", why.c_str());
        fullscreen = false;
    }
    // Chosen before any window is made, so that the CPU's path never loads GL.
    std::string note;
    RendererChoice choice{request.renderer, environment("VARNOK_RENDERER"), false};
    RendererKind kind = RendererKind::Software;
    const bool named = !choice.commandLine.empty() || parseRendererName(choice.environment, kind);
    if (!named) choice.gpu = gpuPresent();
    kind = chooseRenderer(choice, note);
    if (!note.empty()) std::fprintf(stderr, "varnok: %s\n", note.c_str());
    // A GPU whose GL draws on the CPU after all: the CPU's own path is cheaper.
    if (!openWindowFor(kind, !named, width, height, fullscreen))
        openWindowFor(RendererKind::Software, false, width, height, fullscreen);
    SDL_SetWindowMinimumSize(window, screenWidth / 4, screenHeight / 4);
    catchDisplayLoss();
    placement = {fullscreen, width, height};
    SDL_ShowCursor(SDL_DISABLE);
}

void toggleFullscreen() {
    if (!window) return;
    std::string why;
    if (!switchFullscreen(!placement.fullscreen, why)) {
        std::fprintf(stderr, "varnok: cannot switch full screen: %s; the window stays as it is\n", why.c_str());
        return;
    }
    // Kept only once the switch has worked.
    if (Loop* loop = runningLoop()) loop->windowModeChanged();
}

WindowPlacement windowPlacement() { return placement; }

void setWindowSize(int width, int height) {
    SDL_SetWindowSize(window, width, height);
    followWindowSize();
}

void switchRenderer(RendererKind kind) {
    if (!window) return;
    int width = 0, height = 0;
    SDL_GetWindowSize(window, &width, &height);
    detachRenderer();
    SDL_DestroyWindow(window);
    openWindowFor(kind, false, width, height, placement.fullscreen);
    forgetDrawingSize();
    followWindowSize();
    reloadPictures();
}
