#pragma once

// Runs the real game binary in its own working folder on the current X display
// and drives it the way a player does: xdotool moves the real pointer and presses
// the real button, screenshots come from the window itself.

#include <signal.h>
#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "runtime/png_io.h"
#include "tests/harness/files.h"
#include "tests/harness/press_points.h"
#include "tests/harness/save_codec.h"

namespace e2e {

std::string gameDir();      // the ready-to-play folder of this build
std::string artifactDir();  // where screenshots are kept (made on demand)
bool sanitizedBuild();

std::string readText(const std::string& path);

// Runs a program (searched on PATH), waits for it; returns its exit status, -1 if it
// could not run. Standard output is captured into `out` when given.
int runProgram(const std::vector<std::string>& argv, std::string* out = nullptr);

// A built picture, relative to the game folder ("gfx/mainmenu.png"), decoded once.
const Pixels& picture(const std::string& relative);

struct Point {
    constexpr Point() = default;
    constexpr Point(int x, int y) : x(x), y(y) {}
    constexpr Point(ivec2 p) : x(p.x), y(p.y) {}
    int x = -1000;
    int y = -1000;
};

// The share of `pic`'s opaque pixels, drawn with its top-left corner at (x, y), that
// `shot` shows within a small tolerance. Pixels under the cursor around `cursor` and
// pixels outside the window are left out.
double matchShare(const Pixels& shot, const Pixels& pic, int x, int y, Point cursor);

// The same for `pic` laid over what the screen should show beneath it: `expected`
// maps a picture pixel (r, g, b) at window (x, y) to the colour the screen must show.
using ColourMap = std::function<void(int x, int y, unsigned char rgb[3])>;
double matchShareMapped(const Pixels& shot, const Pixels& pic, int x, int y, Point cursor, const ColourMap& expected);

// A temporary working folder for one run of the game, with gfx/ and sfx/ linked in
// (or gfx/ copied, so that a test may damage it). Removed when the test passed.
class Sandbox {
public:
    explicit Sandbox(bool copyPictures = false);
    ~Sandbox();
    Sandbox(const Sandbox&) = delete;
    Sandbox& operator=(const Sandbox&) = delete;

    const std::string& path() const { return folder; }
    std::string file(const std::string& name) const { return folder + "/" + name; }
    std::string saveFile() const { return file("varnok.dat"); }
    bool hasSave() const;
    Bytes save() const { return readFile(saveFile()); }

private:
    std::string folder;
};

// A private X screen of the given size, with a window manager unless asked, the
// display of this process and its children for as long as it lives.
class PrivateScreen {
public:
    PrivateScreen(int width, int height, bool withManager = true);
    // Ends the X server at once, as a crash of it would.
    void stopServer();
    ~PrivateScreen();
    PrivateScreen(const PrivateScreen&) = delete;
    PrivateScreen& operator=(const PrivateScreen&) = delete;

private:
    pid_t server = -1, manager = -1;
    std::string previousDisplay;
};

// How a game is started.
struct Launch {
    std::map<std::string, std::string> env;  // added to the game's environment; "" removes a variable
    bool expectWindow = true;
    std::vector<std::string> wrapper;                  // a program the game runs under, e.g. {"strace", ...}
    bool stdoutReaderGone = false;                     // standard output is a pipe nobody reads any more
    bool standardClosed = false;                       // started with standard input, output and error closed
    std::vector<std::string> args = {"--scale", "1"};  // the game's command line
};

class Game {
public:
    // Starts the game in `box`; waits for its window when one is expected. Run as root,
    // the game loses the right to ignore file permissions, as any player's game has.
    Game(const Sandbox& box, Launch launch);
    // With the extra environment `env` and the command line `args`. By default the
    // window is the logical screen's size, whatever the display.
    explicit Game(const Sandbox& box, std::map<std::string, std::string> env = {}, bool expectWindow = true,
                  std::vector<std::string> args = {"--scale", "1"})
        : Game(box, Launch{std::move(env), expectWindow, {}, false, false, std::move(args)}) {}
    ~Game();  // kills a game still running
    // Waits for the game's window (done on start unless no window was expected).
    void waitForWindow();
    Game(const Game&) = delete;
    Game& operator=(const Game&) = delete;

    // The game's own process (under a wrapper, the wrapper's child).
    pid_t pid();
    bool running();
    unsigned long window() const { return windowId; }

    // Where the logical screen lies in the window; the pointer's positions below are
    // logical pixels, sent to the window pixel in their middle.
    void setView(const Letterbox& box) { view = box; }
    Point windowPoint(int x, int y) const;
    // xdotool's words for arriving at (x, y) and pressing the left button there.
    std::vector<std::string> pressAt(int x, int y) const;
    // Adds xdotool's words for moving the pointer to (x, y), then pausing `pause` seconds.
    void addMove(std::vector<std::string>& argv, int x, int y, const char* pause) const;

    // Pointer and button.
    void moveTo(int x, int y);
    void press();
    void release();
    void click(int x, int y);
    void drag(int fromX, int fromY, int toX, int toY);
    // Types keys (xdotool's names: "Return", "shift+Down") into the window, 0.1 s apart.
    void keys(const std::vector<std::string>& names);
    Point pointer() const { return cursor; }

    Pixels screenshot();         // the whole window
    Pixels logicalScreenshot();  // the logical screen, averaged down to 320x480
    // Screenshots until `ready` holds, for at most `seconds`. On time-out the last
    // screenshot is kept among the artifacts under `what`.
    bool waitForScreen(const std::function<bool(const Pixels&)>& ready, double seconds, const std::string& what);
    void keepScreenshot(const Pixels& shot, const std::string& name) const;

    // Waits for the process to end by itself; its wait status, or nothing on time-out.
    std::optional<int> waitExit(double seconds);
    // Closes the window the way the window manager does (SIGTERM becomes SDL's
    // quit event), or sends another signal; returns the wait status.
    int terminate(double seconds = 15, int signal = SIGTERM);

    std::string out() const { return readText(outPath); }
    std::string err() const { return readText(errPath); }
    long residentKilobytes();  // VmRSS of the game's own process

private:
    const Sandbox& box;
    pid_t child = -1;
    pid_t wrapped = -1;  // the game under a wrapper, once found
    std::optional<int> status;
    unsigned long windowId = 0;
    Point cursor;
    Letterbox view{0, 0, 320, 480};
    std::string outPath, errPath;
    int shots = 0;
};

// Run as root, gives up the right to ignore file permissions for the programs this
// process starts next, as a player's game has none.
void dropPermissionOverride();

// The message boxes the game shows (top-level windows titled "Varnok" that are not a
// game window).
std::vector<unsigned long> messageBoxes();
// Waits up to `seconds` for a message box and closes it with Return, the way a player
// confirms it; false if none came.
bool dismissMessageBox(double seconds = 20);

void sleepSeconds(double seconds);
// Polls `done` until it holds, up to `seconds`: what a test waits for, in place of a
// guessed time.
bool waitUntil(const std::function<bool()>& done, double seconds = 10);
double secondsSince(std::chrono::steady_clock::time_point start);

// What the sanitizers say, if anything, in a run's standard error.
std::string sanitizerReport(const std::string& err);

// Screens, recognised by the built pictures.
bool onTitle(const Pixels& shot, Point cursor);
bool onOptions(const Pixels& shot, Point cursor);
bool soundShownOn(const Pixels& shot, Point cursor);
bool onLevelSelect(const Pixels& shot, Point cursor);
bool onHelpPage(const Pixels& shot, Point cursor, int page);  // page 1 to layout::helpPageCount
bool onLevel(const Pixels& shot, Point cursor);
bool onFreshPuzzle(const Pixels& shot, Point cursor);
bool onFreshScreen(const Pixels& shot, Point cursor);
bool undoShownDisabled(const Pixels& shot, Point cursor);
// Level i of the first page shows the picture of a new, a started or a solved level.
enum class LevelShown { New, Started, Solved };
bool levelIconShows(const Pixels& shot, Point cursor, int level, LevelShown shown);
// The board of level 1 (3x3, 64-pixel tiles at (64, 128)) shows `rows`, lit where
// a cell holds its goal letter.
bool level1Shows(const Pixels& shot, Point cursor, const std::vector<std::string>& rows);
// Level 1 as it starts; column 2 slid down solves it.
inline const std::vector<std::string> level1Start = {"_FM", "MO_", "_R_"};
// The victory at rest: its bar with Back, Next and Copy.
bool onVictory(const Pixels& shot, Point cursor);

// Click targets: the middles of the buttons, of the level buttons' pictures and of
// level 1's cells.
namespace at {
using namespace press;
// The middle of the picture of level button i, on its page.
Point levelIcon(int i);
// The middle of cell (column c, row r) of level 1, a 3x3 board.
inline Point level1Cell(int c, int r) { return press::cell(3, 3, r, c); }
}  // namespace at

// Stretches of sound louder than `threshold`, joined across gaps under `gap` seconds:
// (start, end) in seconds from the start of the recording.
std::vector<std::pair<double, double>> soundBursts(const Recording& rec, float threshold = 0.01f, double gap = 0.15);
// Waits until the recording the game is writing to `wav` holds `count` sounds, the
// last over for `quiet` seconds of its own time (the file is the device's clock).
bool waitSoundsOver(const std::string& wav, size_t count, double quiet = 0.2);

}  // namespace e2e
