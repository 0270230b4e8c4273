#pragma once

#include <string>

#include "runtime/png_io.h"

// The logical screen: every drawing position, picture size and hit rectangle of the
// game is in its pixels, whatever the size of the window it is shown in.
extern int screenWidth;
extern int screenHeight;

// Where the logical screen lies in a window: the largest scale that fits, centred,
// in window pixels from the top-left corner. The rest of the window is margin.
struct Letterbox {
    int x = 0, y = 0, width = 0, height = 0;
    bool operator==(const Letterbox&) const = default;
};
Letterbox fitLogicalScreen(int windowWidth, int windowHeight);

// The picture the task bar shows for the window.
void setWindowIcon(Pixels& icon);

// The scale a new window opens at on a display whose usable area is given: the
// largest step of 0.5 from 1 up whose window fits in 85% of it; on a display too
// small for that, whatever fits in that share, so the whole screen is always there.
double defaultWindowScale(int usableWidth, int usableHeight);

struct WindowRequest {
    double scale = 0;           // >0: the window is the logical screen times this
    int width = 0, height = 0;  // else a remembered windowed size, if any, else the default
    bool fullscreen = false;
    unsigned char margin[3] = {0, 0, 0};  // the colour round the logical screen
    std::string renderer;                 // "gl" or "software" from the command line; "" to choose
};

// Opens the resizable window with its drawing path: the one asked for (here, else
// by VARNOK_RENDERER), else GL where there is a GPU and the CPU where there is none
// (see runtime/renderer.h). Stops the game with the reason if that fails, also when
// there is no display: only a video driver asked for by SDL_VIDEODRIVER may show nothing.
void createWindow(const WindowRequest& request);

// Full screen at the desktop's resolution, or back to the last windowed size; the
// running loop's client hears of the switch, so the choice can be kept.
void toggleFullscreen();

struct WindowPlacement {
    bool fullscreen = false;
    int width = 0, height = 0;  // the last windowed size
};
WindowPlacement windowPlacement();

// Resizes the window (for tests that script the window's size).
void setWindowSize(int width, int height);

// Brings the drawing area, the picture set and the pointer mapping up to date with
// the window's size; cheap when nothing changed.
void followWindowSize();

// Whether frames reach the window as the parts that changed (the CPU's path, or a
// software GL under X) rather than by swapping whole buffers.
bool framesShownInParts();

// Where the logical screen lies in the window now; empty before there is a window.
Letterbox currentLetterbox();

// A window position as a logical pixel: the one under it, clamped to the screen.
// Returns whether the position lies on the logical screen at all (not in a margin).
// With an empty box, window and logical pixels are one.
bool logicalPixelUnder(const Letterbox& box, int x, int y, int& logicalX, int& logicalY);

// Makes ready to draw into the window as it is now.
void setup2D();

// Clears the frame to transparent black.
void clearColourBuffer();

// Waits until the renderer has drawn everything sent to it, then shows the frame if
// asked; for measuring what a frame costs.
void finishDrawing(bool show);

// The whole window as drawn so far, rows top first: at scale 1 with no margin, the
// logical screen pixel for pixel.
Pixels readFramebuffer();

enum class RendererKind;
// The window opened again at its size with the other drawing path, every picture
// loaded into it (for tests that compare the paths).
void switchRenderer(RendererKind kind);

// Has the running loop's client keep what it holds, closes the audio device (so no library speaks after the
// message), prints "varnok: <message>" on standard error and ends the process with
// status 1. Also how the game ends when the connection to the display is lost.
[[noreturn]] void fatalError(const std::string& message);

// The message's words in lines of at most `width` characters (a longer word on a line
// of its own), runs of spaces and line breaks made one space.
std::string wrappedText(const std::string& message, size_t width = 60);

// Shows a message in a box of its own, over the window when it is open, and waits
// until the player closes it; a stop signal meanwhile ends the game as closing the
// window does. Without a display nothing is shown.
void showMessageBox(const std::string& message);

#ifdef __EMSCRIPTEN__
// Shows a line along the top of the page; the game goes on meanwhile.
void showPageNotice(const std::string& message);
#endif

// SIGHUP, SIGQUIT, SIGTERM and SIGINT end the game the way closing the window does;
// a standard output whose reader has gone is ignored rather than ending the game.
void catchStopSignals();

// Opens /dev/null on any of standard input, output and error that is closed; called
// before anything else opens a file or a connection.
void keepStandardDescriptors();
