// Sees the X11 headers, like runtime/present: their macros (KeyPress, None, Status)
// would clash with the game's names elsewhere. SDL loads Xlib itself, so its
// functions are looked up there rather than linked.
#include "runtime/xsession.h"

#include <SDL2/SDL.h>
#include <X11/Xlib.h>
#include <dlfcn.h>

#include <string>

#include "runtime/display.h"

namespace {

// A function of the Xlib SDL loaded; null before SDL loaded it.
template <typename Function>
Function xlib(const char* name) {
    void* library = dlopen("libX11.so.6", RTLD_NOW | RTLD_NOLOAD);
    if (!library) return nullptr;
    auto function = reinterpret_cast<Function>(dlsym(library, name));
    dlclose(library);  // SDL still holds it
    return function;
}

int onDisplayLost(Display*) { fatalError("the connection to the display was lost"); }

}  // namespace

void catchDisplayLoss() {
    if (auto set = xlib<XIOErrorHandler (*)(XIOErrorHandler)>("XSetIOErrorHandler")) set(onDisplayLost);
}

bool windowManagerRuns() {
    if (std::string(SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "") != "x11") return true;
    auto open = xlib<Display* (*)(const char*)>("XOpenDisplay");
    auto internAtom = xlib<Atom (*)(Display*, const char*, Bool)>("XInternAtom");
    auto selectionOwner = xlib<::Window (*)(Display*, Atom)>("XGetSelectionOwner");
    auto close = xlib<int (*)(Display*)>("XCloseDisplay");
    if (!open || !internAtom || !selectionOwner || !close) return true;
    // A connection of its own: asked before the window exists, and SDL's stays untouched.
    Display* x = open(nullptr);
    if (!x) return true;
    // A window manager owns the selection WM_S<screen> while it runs.
    std::string selection = "WM_S" + std::to_string(DefaultScreen(x));
    bool runs = selectionOwner(x, internAtom(x, selection.c_str(), False)) != 0;
    close(x);
    return runs;
}
