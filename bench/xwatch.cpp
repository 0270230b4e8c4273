// varnok_xwatch: starts a program under the current X display and reports, in
// milliseconds from the fork, when its top-level window was mapped, when the
// window first showed anything other than one flat colour, and (with
// --picture) when it first showed that picture. Event-driven for the map
// (SubstructureNotify on the root window), 2 ms polling of XGetImage for the
// contents. Without --keep it then ends the program with SIGTERM and prints
// its exit status; with --keep it leaves it running and prints its pid.
//
//   varnok_xwatch [--picture FILE.png] [--timeout SECONDS] [--keep] -- PROGRAM [ARGS...]
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <signal.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "runtime/png_io.h"

namespace {

double nowMs() {
    timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

int ignoreXErrors(Display*, XErrorEvent*) { return 0; }

struct Shot {
    bool flat = true;
    double pictureMatch = 0;  // share of sampled pixels that match the picture
};

// Samples every third pixel in each direction; a pixel matches when each channel is within 12.
Shot look(Display* display, Window window, const Pixels* picture) {
    Shot shot;
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(display, window, &attributes) || attributes.map_state != IsViewable) return shot;
    XImage* image = XGetImage(display, window, 0, 0, attributes.width, attributes.height, AllPlanes, ZPixmap);
    if (!image) return shot;
    unsigned long first = XGetPixel(image, 0, 0);
    int samples = 0, matches = 0;
    for (int y = 0; y < attributes.height; y += 3) {
        for (int x = 0; x < attributes.width; x += 3) {
            unsigned long p = XGetPixel(image, x, y);
            if (p != first) shot.flat = false;
            if (!picture || x >= picture->width || y >= picture->height) continue;
            const unsigned char* q = &picture->rgba[(static_cast<size_t>(y) * picture->width + x) * 4];
            int r = static_cast<int>((p & image->red_mask) >> __builtin_ctzl(image->red_mask));
            int g = static_cast<int>((p & image->green_mask) >> __builtin_ctzl(image->green_mask));
            int b = static_cast<int>((p & image->blue_mask) >> __builtin_ctzl(image->blue_mask));
            ++samples;
            if (std::abs(r - q[0]) <= 12 && std::abs(g - q[1]) <= 12 && std::abs(b - q[2]) <= 12) ++matches;
        }
    }
    XDestroyImage(image);
    if (samples) shot.pictureMatch = static_cast<double>(matches) / samples;
    return shot;
}

[[noreturn]] void usage() {
    std::fprintf(stderr,
                 "usage: varnok_xwatch [--picture FILE.png] [--timeout SECONDS] [--keep] -- PROGRAM [ARGS...]\n");
    std::exit(2);
}

}  // namespace

int main(int argc, char** argv) {
    std::string picturePath;
    double timeoutMs = 10000;
    bool keep = false;
    int i = 1;
    for (; i < argc; ++i) {
        std::string a = argv[i];
        if (a == "--picture" && i + 1 < argc) picturePath = argv[++i];
        else if (a == "--timeout" && i + 1 < argc) timeoutMs = std::atof(argv[++i]) * 1000;
        else if (a == "--keep") keep = true;
        else if (a == "--") {
            ++i;
            break;
        } else usage();
    }
    if (i >= argc) usage();

    Pixels picture;
    if (!picturePath.empty()) {
        std::string reason = decodePng(picturePath, picture);
        if (!reason.empty()) {
            std::fprintf(stderr, "varnok_xwatch: %s: %s\n", picturePath.c_str(), reason.c_str());
            return 2;
        }
    }
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        std::fprintf(stderr, "varnok_xwatch: cannot open the X display\n");
        return 2;
    }
    XSetErrorHandler(ignoreXErrors);
    Window root = DefaultRootWindow(display);
    XSelectInput(display, root, SubstructureNotifyMask);
    XSync(display, False);

    double start = nowMs();
    pid_t pid = fork();
    if (pid == 0) {
        execvp(argv[i], argv + i);
        std::perror(argv[i]);
        _exit(127);
    }

    double windowMs = -1, contentMs = -1, pictureMs = -1;
    Window window = 0;
    while (nowMs() - start < timeoutMs) {
        if (!window) {
            while (XPending(display)) {
                XEvent event;
                XNextEvent(display, &event);
                if (event.type == MapNotify && !event.xmap.override_redirect && !window) {
                    windowMs = nowMs() - start;
                    window = event.xmap.window;
                }
            }
        }
        if (window) {
            Shot shot = look(display, window, picturePath.empty() ? nullptr : &picture);
            double t = nowMs() - start;
            if (contentMs < 0 && !shot.flat) contentMs = t;
            if (pictureMs < 0 && shot.pictureMatch >= 0.95) pictureMs = t;
            if (contentMs >= 0 && (picturePath.empty() || pictureMs >= 0)) break;
        }
        int status;
        if (waitpid(pid, &status, WNOHANG) == pid) {
            std::fprintf(stderr, "varnok_xwatch: the program ended before it was seen\n");
            return 1;
        }
        usleep(window ? 2000 : 500);
    }
    std::printf("pid=%d window_ms=%.1f first_content_ms=%.1f picture_ms=%.1f\n", static_cast<int>(pid), windowMs,
                contentMs, pictureMs);
    bool seen = windowMs >= 0 && contentMs >= 0 && (picturePath.empty() || pictureMs >= 0);
    if (!keep) {
        kill(pid, SIGTERM);
        int status = 0;
        waitpid(pid, &status, 0);
        std::printf("exit=%d\n", WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status));
    }
    std::fflush(stdout);
    XCloseDisplay(display);
    return seen ? 0 : 1;
}
