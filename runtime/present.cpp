// The only file that sees the X11 headers: their macros (KeyPress, None, Status)
// would clash with the game's names elsewhere.
#include "runtime/present.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_syswm.h>
#include <X11/Xlib.h>

#include <string_view>

namespace {

using CopySubBuffer = void (*)(Display*, XID, int, int, int, int);
using QueryExtensions = const char* (*)(Display*, int);

CopySubBuffer copySubBuffer = nullptr;
Display* display = nullptr;
XID drawable = 0;

bool listHas(const char* list, std::string_view name) {
    for (std::string_view rest = list ? list : ""; !rest.empty();) {
        size_t end = rest.find(' ');
        if (rest.substr(0, end) == name) return true;
        rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
    }
    return false;
}

}  // namespace

bool offerPartialPresent(SDL_Window* window, bool softwareGl) {
    copySubBuffer = nullptr;
    // A hardware driver may copy without waiting for the screen's refresh, and tear.
    if (!softwareGl) return false;
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return false;
    auto query = reinterpret_cast<QueryExtensions>(SDL_GL_GetProcAddress("glXQueryExtensionsString"));
    Display* x = info.info.x11.display;
    if (!query || !listHas(query(x, DefaultScreen(x)), "GLX_MESA_copy_sub_buffer")) return false;
    copySubBuffer = reinterpret_cast<CopySubBuffer>(SDL_GL_GetProcAddress("glXCopySubBufferMESA"));
    display = x;
    drawable = info.info.x11.window;  // SDL draws with GLX straight into the X window
    return copySubBuffer != nullptr;
}

void presentPart(int x, int y, int width, int height) {
    if (copySubBuffer) copySubBuffer(display, drawable, x, y, width, height);
}

bool xServerOffersDri() {
    Display* x = XOpenDisplay(nullptr);
    if (!x) return false;
    int opcode = 0, event = 0, error = 0;
    bool offered =
        XQueryExtension(x, "DRI3", &opcode, &event, &error) || XQueryExtension(x, "DRI2", &opcode, &event, &error);
    XCloseDisplay(x);
    return offered;
}
