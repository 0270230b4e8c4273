#include "runtime/window_drawing.h"

#include <SDL.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "runtime/display.h"
#include "runtime/gl_renderer.h"
#include "runtime/present.h"
#include "runtime/soft_renderer.h"

namespace {

SDL_GLContext context = nullptr;
// The frame when the window's pixels are not 32-bit XRGB (a 16-bit display):
// drawn here, then converted into the window's pixels part by part.
std::vector<uint32_t> ownPixels;
int ownWidth = 0;
// The window's pixels the CPU's path draws into. SDL drops them when the window
// changes size, even to the size it had, and frees them only when asked for new
// ones: so they are asked for only when the renderer takes them, and a frame that
// SDL no longer shows marks them lost.
SDL_Surface* handedOut = nullptr;
bool pixelsLost = false;

void* glFunction(const char* name) { return SDL_GL_GetProcAddress(name); }

bool directFormat(const SDL_Surface* s) {
    return s->format->format == SDL_PIXELFORMAT_XRGB8888 || s->format->format == SDL_PIXELFORMAT_ARGB8888;
}

SDL_Surface* windowPixels(SDL_Window* window) {
    SDL_Surface* surface = SDL_GetWindowSurface(window);
    if (!surface) fatalError(std::string("cannot draw into the window: ") + SDL_GetError());
    return surface;
}

SoftTarget softTarget(SDL_Window* window) {
    SDL_Surface* surface = windowPixels(window);
    handedOut = surface;
    pixelsLost = false;
    if (directFormat(surface)) {
        ownPixels.clear();
        ownPixels.shrink_to_fit();
        return {static_cast<uint32_t*>(surface->pixels), surface->pitch / 4, surface->w, surface->h};
    }
    ownWidth = surface->w;
    ownPixels.assign(static_cast<size_t>(surface->w) * surface->h, 0);
    return {ownPixels.data(), surface->w, surface->w, surface->h};
}

void showSoftParts(SDL_Window* window, const std::vector<WindowRect>& parts) {
    SDL_Surface* surface = handedOut;
    if (!surface) return;
    std::vector<SDL_Rect> rects;
    rects.reserve(parts.size());
    for (const WindowRect& r : parts) {
        rects.push_back({r.x, r.y, r.width, r.height});
        if (ownPixels.empty()) continue;
        const uint32_t* from = &ownPixels[static_cast<size_t>(r.y) * ownWidth + r.x];
        auto* to = static_cast<unsigned char*>(surface->pixels) + static_cast<size_t>(r.y) * surface->pitch +
                   static_cast<size_t>(r.x) * surface->format->BytesPerPixel;
        SDL_ConvertPixels(r.width, r.height, SDL_PIXELFORMAT_XRGB8888, from, ownWidth * 4, surface->format->format, to,
                          surface->pitch);
    }
    if (SDL_UpdateWindowSurfaceRects(window, rects.data(), static_cast<int>(rects.size())) != 0) pixelsLost = true;
}

}  // namespace

bool gpuPresent() {
    bool device = false;
    std::error_code ignored;
    for (const auto& entry : std::filesystem::directory_iterator("/dev/dri", ignored)) {
        const std::string name = entry.path().filename().string();
        if (name.rfind("card", 0) == 0 || name.rfind("renderD", 0) == 0) device = true;
    }
    if (!device) return false;
    const char* x11 = std::getenv("DISPLAY");
    return !x11 || !*x11 || xServerOffersDri();
}

namespace {

uint32_t prepareSoftWindow() {
    // Else SDL shows the window's pixels through a GL texture of its own, which
    // loads the GL it is meant to spare and costs more than it saves.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    return 0;
}

bool attachSoftRenderer(SDL_Window* window, bool) {
    useRenderer(makeSoftRenderer({[window] { return softTarget(window); },
                                  [window](const std::vector<WindowRect>& parts) { showSoftParts(window, parts); }}));
    return true;
}

uint32_t prepareGlWindow() {
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_COMPATIBILITY);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    // 16-bit colour where the display offers it; these are minimum sizes.
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 5);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 6);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 5);
    return SDL_WINDOW_OPENGL;
}

bool attachGlRenderer(SDL_Window* window, bool refuseSoftwareGl) {
    context = SDL_GL_CreateContext(window);
    if (!context) fatalError(std::string("cannot create the OpenGL context: ") + SDL_GetError());
    const bool softwareGl = isSoftwareGl(glRendererString(glFunction));
    if (softwareGl && refuseSoftwareGl) {
        detachRenderer();
        return false;
    }
    GlWindow gl;
    gl.lookup = glFunction;
    gl.swap = [window] { SDL_GL_SwapWindow(window); };
    if (offerPartialPresent(window, softwareGl)) {
        gl.copyPart = [window](const WindowRect& r) {
            int width = 0, height = 0;
            SDL_GL_GetDrawableSize(window, &width, &height);
            presentPart(r.x, height - r.y - r.height, r.width, r.height);
        };
    }
    std::unique_ptr<Renderer> made = makeGlRenderer(std::move(gl));
    if (!made) fatalError("cannot draw with OpenGL; --renderer software draws without it");
    useRenderer(std::move(made));
    return true;
}

// How each drawing path (runtime/renderer.h names them) is made in an SDL window: the
// window flags it needs, and the renderer attached to the window once it exists.
struct PathMaker {
    RendererKind kind;
    uint32_t (*prepare)();
    bool (*attach)(SDL_Window* window, bool refuseSoftwareGl);
};
constexpr PathMaker pathMakers[] = {{RendererKind::Gl, prepareGlWindow, attachGlRenderer},
                                    {RendererKind::Software, prepareSoftWindow, attachSoftRenderer}};
static_assert(std::size(pathMakers) == std::size(drawingPaths), "every named path is made here");

const PathMaker& makerOf(RendererKind kind) {
    return *std::find_if(std::begin(pathMakers), std::end(pathMakers),
                         [kind](const PathMaker& maker) { return maker.kind == kind; });
}

}  // namespace

uint32_t prepareWindowFor(RendererKind kind) { return makerOf(kind).prepare(); }

bool attachRenderer(SDL_Window* window, RendererKind kind, bool refuseSoftwareGl) {
    return makerOf(kind).attach(window, refuseSoftwareGl);
}

bool drawingTargetLost() { return pixelsLost; }

void detachRenderer() {
    useRenderer(nullptr);
    handedOut = nullptr;
    if (context) SDL_GL_DeleteContext(context);
    context = nullptr;
}

void drawingSize(SDL_Window* window, int& width, int& height) {
    if (context) SDL_GL_GetDrawableSize(window, &width, &height);
    else SDL_GetWindowSizeInPixels(window, &width, &height);
}

void followNewSize(SDL_Window* window) {
    // The GL driver learns a window's new size at a swap: frames must not be drawn
    // into, or copied out of, a buffer of the old size.
    if (context) SDL_GL_SwapWindow(window);
}
