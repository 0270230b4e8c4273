#include "runtime/display.h"

#include <GL/gl.h>
#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <algorithm>
#include <vector>

#include "runtime/frame.h"
#include "runtime/platform.h"
#include "runtime/sound.h"

int screenWidth = 0;
int screenHeight = 0;

namespace {

SDL_Window* window = nullptr;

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
        case SDLK_MODE: return false;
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

class SdlPlatform : public Platform {
public:
    uint32_t millisecondClock() override { return SDL_GetTicks(); }

    bool nextEvent(InputEvent& event) override {
        SDL_Event e;
        while (SDL_PollEvent(&e)) {
            switch (e.type) {
                case SDL_QUIT:
                    event = InputEvent();
                    return true;
                case SDL_KEYDOWN:
                    if (KeyPress key; translateKey(e.key, key)) {
                        event = InputEvent(key);
                        return true;
                    }
                    break;
                case SDL_MOUSEBUTTONDOWN:
                case SDL_MOUSEBUTTONUP:
                    event.type = e.type == SDL_MOUSEBUTTONDOWN ? InputEvent::ButtonDown : InputEvent::ButtonUp;
                    event.button = e.button.button;
                    return true;
                default:
                    break;  // everything else is ignored
            }
        }
        return false;
    }

    void mousePosition(int& x, int& y) override { SDL_GetMouseState(&x, &y); }
    void swapBuffers(bool frameChanged) override {
        if (frameChanged) SDL_GL_SwapWindow(window);
    }
    void sleepMilliseconds(uint32_t ms) override { SDL_Delay(ms); }

    [[noreturn]] void exitProcess(int status) override {
        // Closing the device lets the audio backend finish what it was writing.
        shutdownAudio();
        std::exit(status);
    }
};

SdlPlatform sdlPlatform;
Platform* current = &sdlPlatform;

}  // namespace

void setWindowIcon(Pixels& icon) {
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(icon.rgba.data(), icon.width, icon.height, 32,
                                                              icon.width * 4, SDL_PIXELFORMAT_RGBA32);
    if (!surface) return;
    SDL_SetWindowIcon(window, surface);
    SDL_FreeSurface(surface);
}

Platform& platform() { return *current; }
void setPlatform(Platform* replacement) { current = replacement ? replacement : &sdlPlatform; }

void fatalError(const std::string& message) {
    std::fprintf(stderr, "varnok: %s\n", message.c_str());
    std::fflush(stdout);
    std::exit(1);
}

void createWindow() {
    if (SDL_Init(SDL_INIT_TIMER | SDL_INIT_VIDEO) != 0)
        fatalError(std::string("cannot start SDL: ") + SDL_GetError());
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_COMPATIBILITY);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    // 16-bit colour where the display offers it; these are minimum sizes.
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 5);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 6);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 5);
    window = SDL_CreateWindow("Varnok", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, screenWidth, screenHeight,
                              SDL_WINDOW_OPENGL);
    if (!window) fatalError(std::string("cannot open the window: ") + SDL_GetError());
    if (!SDL_GL_CreateContext(window)) fatalError(std::string("cannot create the OpenGL context: ") + SDL_GetError());
    SDL_ShowCursor(SDL_DISABLE);
}

void setup2D() {
    glEnable(GL_TEXTURE_2D);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glClearColor(0, 0, 0, 0);
    glViewport(0, 0, screenWidth, screenHeight);
    glClear(GL_COLOR_BUFFER_BIT);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(0, screenWidth, screenHeight, 0, -1, 1);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
}

void clearColourBuffer() { recordClear(); }

void finishDrawing(bool show) {
    glFinish();
    if (show) SDL_GL_SwapWindow(window);
}

Pixels readFramebuffer() {
    flushRecordedDrawing();
    Pixels out;
    out.width = screenWidth;
    out.height = screenHeight;
    out.rgba.resize(static_cast<size_t>(screenWidth) * screenHeight * 4);
    std::vector<unsigned char> flipped(out.rgba.size());
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, screenWidth, screenHeight, GL_RGBA, GL_UNSIGNED_BYTE, flipped.data());
    size_t row = static_cast<size_t>(screenWidth) * 4;
    for (int y = 0; y < screenHeight; ++y)
        std::copy_n(flipped.data() + (screenHeight - 1 - y) * row, row, out.rgba.data() + y * row);
    return out;
}
