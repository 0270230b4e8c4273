#include "tests/e2e/game_run.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <linux/capability.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <thread>

namespace fs = std::filesystem;

// Only this one call of Xlib is needed; its header's macros are kept out.
extern "C" {
struct _XDisplay;
using XDisplay = _XDisplay;
XDisplay* XOpenDisplay(const char* name);
}

namespace e2e {

namespace {

// How far a screen pixel may stray from the picture's own: the window is 24-bit,
// so only filtering and blending rounding remain.
constexpr int tolerance = 40;

std::string currentTestName() {
    const testing::TestInfo* info = testing::UnitTest::GetInstance()->current_test_info();
    if (!info) return "e2e";
    std::string name = std::string(info->test_suite_name()) + "." + info->name();
    std::replace(name.begin(), name.end(), '/', '_');
    return name;
}

// Xvfb resets itself whenever its last client leaves, and a connection tried while
// it resets fails (SDL then finds no X11 at all). Holding one connection for the
// whole test process keeps the server up between the game's runs.
void holdDisplay() {
    static XDisplay* held = nullptr;
    auto start = std::chrono::steady_clock::now();
    while (!held && secondsSince(start) < 15) {
        held = XOpenDisplay(nullptr);
        if (!held) sleepSeconds(0.1);
    }
    if (!held)
        ADD_FAILURE() << "cannot connect to the X display \"" << (std::getenv("DISPLAY") ? std::getenv("DISPLAY") : "")
                      << "\"";
}

bool currentTestFailed() {
    const testing::TestInfo* info = testing::UnitTest::GetInstance()->current_test_info();
    return info && info->result()->Failed();
}

// Runs argv in a child with stdout going to `outFd` (or /dev/null) and stderr to
// /dev/null; `keepFd` stays open in the child.
pid_t spawn(const std::vector<std::string>& argv, int outFd, int keepFd = -1) {
    pid_t pid = fork();
    if (pid == 0) {
        int null = open("/dev/null", O_RDWR);
        dup2(null, 0);
        dup2(outFd >= 0 ? outFd : null, 1);
        dup2(null, 2);
        if (keepFd >= 0) fcntl(keepFd, F_SETFD, 0);
        std::vector<char*> args;
        for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
        args.push_back(nullptr);
        execvp(args[0], args.data());
        _exit(127);
    }
    return pid;
}

}  // namespace

std::string gameDir() { return VARNOK_GAME_DIR; }

std::string artifactDir() {
    std::string dir = VARNOK_E2E_ARTIFACTS;
    fs::create_directories(dir);
    return dir;
}

bool sanitizedBuild() { return VARNOK_E2E_SANITIZED != 0; }

std::string readText(const std::string& path) {
    Bytes b = readFile(path);
    return std::string(b.begin(), b.end());
}

int runProgram(const std::vector<std::string>& argv, std::string* out) {
    int fds[2] = {-1, -1};
    if (out && pipe2(fds, O_CLOEXEC) != 0) return -1;
    pid_t pid = spawn(argv, out ? fds[1] : -1);
    if (out) {
        close(fds[1]);
        out->clear();
        char buf[4096];
        ssize_t n;
        while ((n = read(fds[0], buf, sizeof buf)) > 0 || (n < 0 && errno == EINTR))
            if (n > 0) out->append(buf, static_cast<size_t>(n));
        close(fds[0]);
    }
    if (pid < 0) return -1;
    // Every helper is quick; one that hangs must not hang the test.
    int st = 0;
    auto start = std::chrono::steady_clock::now();
    while (waitpid(pid, &st, WNOHANG) == 0) {
        if (secondsSince(start) > 20) {
            kill(pid, SIGKILL);
            waitpid(pid, &st, 0);
            ADD_FAILURE() << argv[0] << " did not finish within 20 s";
            return -1;
        }
        sleepSeconds(0.002);
    }
    return WIFEXITED(st) ? WEXITSTATUS(st) : -1;
}

const Pixels& picture(const std::string& relative) {
    static std::map<std::string, Pixels> cache;
    auto it = cache.find(relative);
    if (it == cache.end()) {
        Pixels p;
        std::string why = decodePng(gameDir() + "/" + relative, p);
        if (!why.empty()) ADD_FAILURE() << "cannot read built picture " << relative << ": " << why;
        it = cache.emplace(relative, std::move(p)).first;
    }
    return it->second;
}

double matchShareMapped(const Pixels& shot, const Pixels& pic, int x0, int y0, Point cursor,
                        const ColourMap& expected) {
    long considered = 0, matching = 0;
    for (int py = 0; py < pic.height; ++py)
        for (int px = 0; px < pic.width; ++px) {
            const unsigned char* p = &pic.rgba[(static_cast<size_t>(py) * pic.width + px) * 4];
            if (p[3] != 255) continue;
            int x = x0 + px, y = y0 + py;
            if (x < 0 || y < 0 || x >= shot.width || y >= shot.height) continue;
            if (x >= cursor.x - 16 && x <= cursor.x + 20 && y >= cursor.y - 16 && y <= cursor.y + 20) continue;
            unsigned char want[3] = {p[0], p[1], p[2]};
            if (expected) expected(x, y, want);
            const unsigned char* s = &shot.rgba[(static_cast<size_t>(y) * shot.width + x) * 4];
            ++considered;
            if (std::abs(s[0] - want[0]) <= tolerance && std::abs(s[1] - want[1]) <= tolerance &&
                std::abs(s[2] - want[2]) <= tolerance)
                ++matching;
        }
    return considered ? static_cast<double>(matching) / static_cast<double>(considered) : 0.0;
}

double matchShare(const Pixels& shot, const Pixels& pic, int x, int y, Point cursor) {
    return matchShareMapped(shot, pic, x, y, cursor, nullptr);
}

// ---------------------------------------------------------------------------

Sandbox::Sandbox(bool copyPictures) {
    holdDisplay();
    std::string pattern = (fs::temp_directory_path() / "varnok-e2e-XXXXXX").string();
    if (!mkdtemp(pattern.data())) ADD_FAILURE() << "cannot make a temporary folder";
    folder = pattern;
    if (copyPictures) fs::copy(gameDir() + "/gfx", folder + "/gfx", fs::copy_options::recursive);
    else fs::create_directory_symlink(gameDir() + "/gfx", folder + "/gfx");
    fs::create_directory_symlink(gameDir() + "/sfx", folder + "/sfx");
}

Sandbox::~Sandbox() {
    std::error_code ec;
    if (currentTestFailed()) {
        std::fprintf(stderr, "kept the game's folder %s\n", folder.c_str());
        return;
    }
    fs::permissions(folder, fs::perms::owner_all, fs::perm_options::add, ec);
    fs::remove_all(folder, ec);
}

bool Sandbox::hasSave() const { return fs::exists(saveFile()); }

// ---------------------------------------------------------------------------

void sleepSeconds(double seconds) { std::this_thread::sleep_for(std::chrono::duration<double>(seconds)); }

bool waitUntil(const std::function<bool()>& done, double seconds) {
    const auto start = std::chrono::steady_clock::now();
    while (!done()) {
        if (secondsSince(start) > seconds) return false;
        sleepSeconds(0.02);
    }
    return true;
}

double secondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

PrivateScreen::PrivateScreen(int width, int height, bool withManager) {
    if (const char* d = std::getenv("DISPLAY")) previousDisplay = d;
    int fds[2];
    if (pipe(fds) != 0) {
        ADD_FAILURE() << "cannot make a pipe";
        return;
    }
    // -displayfd picks a free display number and tells it; no guessing at one in use.
    std::string size = std::to_string(width) + "x" + std::to_string(height) + "x24";
    server = spawn({"Xvfb", "-displayfd", std::to_string(fds[1]), "-screen", "0", size, "-nolisten", "tcp", "-noreset"},
                   -1, fds[1]);
    close(fds[1]);
    std::string number;
    char c;
    while (read(fds[0], &c, 1) == 1 && c != '\n') number += c;
    close(fds[0]);
    if (number.empty()) {
        ADD_FAILURE() << "Xvfb did not start";
        return;
    }
    setenv("DISPLAY", (":" + number).c_str(), 1);
    if (!withManager) return;
    manager = spawn({"openbox", "--sm-disable"}, -1);
    // The manager is up once it has marked the root window as managed.
    auto start = std::chrono::steady_clock::now();
    std::string mark;
    while (secondsSince(start) < 15 && mark.find("window id") == std::string::npos) {
        runProgram({"xprop", "-root", "_NET_SUPPORTING_WM_CHECK"}, &mark);
        sleepSeconds(0.05);
    }
    if (mark.find("window id") == std::string::npos) ADD_FAILURE() << "the window manager did not start";
}

void PrivateScreen::stopServer() {
    kill(server, SIGKILL);
    waitpid(server, nullptr, 0);
    server = -1;
}

PrivateScreen::~PrivateScreen() {
    for (pid_t pid : {manager, server})
        if (pid > 0) {
            kill(pid, SIGTERM);
            waitpid(pid, nullptr, 0);
        }
    if (previousDisplay.empty()) unsetenv("DISPLAY");
    else setenv("DISPLAY", previousDisplay.c_str(), 1);
}

Game::Game(const Sandbox& sandbox, Launch launch) : box(sandbox) {
    static int runs = 0;  // two games may share a folder
    ++runs;
    outPath = box.file("stdout-" + std::to_string(runs) + ".log");
    errPath = box.file("stderr-" + std::to_string(runs) + ".log");
    std::map<std::string, std::string>& env = launch.env;
    // Sanitizer reports must end the run with a failure the test can see; the game
    // keeps its shared assets for the whole run on purpose, and the libraries under
    // it (Mesa, SDL, OpenAL) hold memory to exit, so leak checks at exit are off.
    env.emplace("ASAN_OPTIONS", "abort_on_error=1:detect_leaks=0:quarantine_size_mb=16");
    env.emplace("UBSAN_OPTIONS", "print_stacktrace=1:halt_on_error=1");
    env.emplace("ALSOFT_DRIVERS", "null");
    env.emplace("SDL_VIDEODRIVER", "x11");  // no silent fallback to an invisible off-screen window
    int gone[2] = {-1, -1};
    if (launch.stdoutReaderGone && pipe(gone) != 0) ADD_FAILURE() << "cannot make a pipe";
    fflush(nullptr);
    child = fork();
    if (child == 0) {
        // A group of its own, so that the processes it starts (SDL shows a message box
        // from a child) end with it.
        setpgid(0, 0);
        if (chdir(box.path().c_str()) != 0) _exit(126);
        for (const auto& [k, v] : env) {
            if (v.empty()) unsetenv(k.c_str());
            else setenv(k.c_str(), v.c_str(), 1);
        }
        int out = launch.stdoutReaderGone ? gone[1] : open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (launch.stdoutReaderGone) close(gone[0]);
        int err = open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        int null = open("/dev/null", O_RDONLY);
        dup2(null, 0);
        dup2(out, 1);
        dup2(err, 2);
        if (launch.standardClosed)
            for (int fd = 0; fd <= 2; ++fd) close(fd);
        dropPermissionOverride();
        std::vector<std::string> argv = launch.wrapper;
        argv.push_back(gameDir() + "/varnok");
        argv.insert(argv.end(), launch.args.begin(), launch.args.end());
        std::vector<char*> args;
        for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
        args.push_back(nullptr);
        execvp(args[0], args.data());
        _exit(127);
    }
    if (child > 0) setpgid(child, child);  // whichever of the two runs first
    if (launch.stdoutReaderGone) {
        close(gone[0]);
        close(gone[1]);
    }
    if (child < 0) {
        ADD_FAILURE() << "cannot start the game";
        return;
    }
    if (launch.wrapper.empty()) wrapped = child;
    if (launch.expectWindow) waitForWindow();
}

void Game::waitForWindow() {
    // The window appears once SDL and the audio device are up; slow machines and
    // sanitizer builds take a while.
    auto start = std::chrono::steady_clock::now();
    while (secondsSince(start) < 30) {
        std::string found;
        if (pid() > 0) runProgram({"xdotool", "search", "--onlyvisible", "--pid", std::to_string(pid())}, &found);
        std::istringstream ids(found);
        unsigned long id = 0;
        while (ids >> id) windowId = id;
        if (windowId) break;
        if (!running()) {
            ADD_FAILURE() << "the game ended before its window appeared; stderr:\n" << err();
            return;
        }
        sleepSeconds(0.05);
    }
    if (!windowId) ADD_FAILURE() << "the game's window did not appear";
}

Game::~Game() {
    if (child > 0 && running()) {
        kill(-child, SIGKILL);
        waitpid(child, nullptr, 0);
    }
    if (child > 0) kill(-child, SIGKILL);  // a message box it left behind
}

pid_t Game::pid() {
    if (wrapped <= 0 && child > 0) {
        // The wrapper's child that runs the game. Not just its first child: strace
        // starts and ends a child of its own to try ptrace before it starts the game.
        std::ifstream children("/proc/" + std::to_string(child) + "/task/" + std::to_string(child) + "/children");
        const fs::path game = fs::path(gameDir()) / "varnok";
        std::error_code error;
        for (pid_t p = -1; children >> p;)
            if (fs::equivalent(fs::read_symlink("/proc/" + std::to_string(p) + "/exe", error), game, error))
                wrapped = p;
    }
    return wrapped;
}

bool Game::running() {
    if (status || child <= 0) return false;
    int st = 0;
    pid_t r = waitpid(child, &st, WNOHANG);
    if (r == child) {
        status = st;
        return false;
    }
    return true;
}

Point Game::windowPoint(int x, int y) const {
    return {view.x + (2 * x + 1) * view.width / 640, view.y + (2 * y + 1) * view.height / 960};
}

void Game::moveTo(int x, int y) {
    Point w = windowPoint(x, y);
    runProgram(
        {"xdotool", "mousemove", "--window", std::to_string(windowId), std::to_string(w.x), std::to_string(w.y)});
    cursor = {x, y};
}

void Game::press() { runProgram({"xdotool", "mousedown", "1"}); }
void Game::release() { runProgram({"xdotool", "mouseup", "1"}); }

void Game::addMove(std::vector<std::string>& argv, int x, int y, const char* pause) const {
    const Point at = windowPoint(x, y);
    for (const std::string& a : {std::string("mousemove"), std::string("--window"), std::to_string(windowId),
                                 std::to_string(at.x), std::to_string(at.y), std::string("sleep"), std::string(pause)})
        argv.push_back(a);
}

std::vector<std::string> Game::pressAt(int x, int y) const {
    // One xdotool run, so that the pauses between the events are its own and do not
    // stretch with the cost of starting a process. The game samples the pointer
    // only when it moves, so arrive from a neighbour.
    std::vector<std::string> argv = {"xdotool"};
    addMove(argv, x + 1, y + 1, "0.03");
    addMove(argv, x, y, "0.06");
    for (const char* a : {"mousedown", "1", "sleep", "0.08"}) argv.push_back(a);
    return argv;
}

void Game::click(int x, int y) {
    std::vector<std::string> argv = pressAt(x, y);
    for (const char* a : {"mouseup", "1", "sleep", "0.06"}) argv.push_back(a);
    runProgram(argv);
    cursor = {x, y};
}

void Game::keys(const std::vector<std::string>& names) {
    std::vector<std::string> argv = {"xdotool", "windowfocus", "--sync", std::to_string(windowId),
                                     "key",     "--delay",     "100"};
    argv.insert(argv.end(), names.begin(), names.end());
    runProgram(argv);
}

void Game::drag(int fromX, int fromY, int toX, int toY) {
    // The slide starts as soon as the pointer is 11 pixels away; the button goes up
    // soon after.
    std::vector<std::string> argv = pressAt(fromX, fromY);
    const int steps = 4;
    for (int k = 1; k <= steps; ++k)
        addMove(argv, fromX + (toX - fromX) * k / steps, fromY + (toY - fromY) * k / steps, "0.03");
    for (const char* a : {"sleep", "0.03", "mouseup", "1", "sleep", "0.06"}) argv.push_back(a);
    runProgram(argv);
    cursor = {toX, toY};
}

Pixels Game::screenshot() {
    Pixels shot;
    if (!windowId) return shot;  // import would wait for a window to be picked by hand
    std::string file = box.file("screen.png");
    std::error_code ec;
    fs::remove(file, ec);
    if (runProgram({"import", "-silent", "-window", std::to_string(windowId), "png:" + file}) != 0) return shot;
    decodePng(file, shot);
    ++shots;
    return shot;
}

Pixels Game::logicalScreenshot() {
    Pixels shot = screenshot();
    bool whole = view == Letterbox{0, 0, 320, 480};
    if ((whole && shot.width == 320 && shot.height == 480) || shot.width < view.x + view.width ||
        shot.height < view.y + view.height)
        return shot;
    return logicalPart(shot, view);
}

bool Game::waitForScreen(const std::function<bool(const Pixels&)>& ready, double seconds, const std::string& what) {
    auto start = std::chrono::steady_clock::now();
    Pixels last;
    do {
        last = logicalScreenshot();
        if (last.width == 320 && last.height == 480 && ready(last)) return true;
        if (!running()) {
            ADD_FAILURE() << "the game ended while waiting for " << what << "; stderr:\n" << err();
            return false;
        }
        sleepSeconds(0.05);
    } while (secondsSince(start) < seconds);
    if (last.width > 0) keepScreenshot(last, "timeout-" + what);
    ADD_FAILURE() << "timed out after " << seconds << " s waiting for " << what;
    return false;
}

void Game::keepScreenshot(const Pixels& shot, const std::string& name) const {
    std::string path = artifactDir() + "/" + currentTestName() + "-" + name + ".png";
    encodePng(path, shot);
}

std::optional<int> Game::waitExit(double seconds) {
    auto start = std::chrono::steady_clock::now();
    while (running()) {
        if (secondsSince(start) > seconds) return std::nullopt;
        sleepSeconds(0.02);
    }
    return status;
}

int Game::terminate(double seconds, int signal) {
    if (running() && pid() > 0) kill(pid(), signal);
    std::optional<int> st = waitExit(seconds);
    if (!st) {
        ADD_FAILURE() << "the game did not end within " << seconds << " s of " << strsignal(signal);
        kill(-child, SIGKILL);
        waitpid(child, nullptr, 0);
        return -1;
    }
    return *st;
}

void dropPermissionOverride() {
    if (geteuid() != 0) return;
    // The bounding set decides what the next program starts with.
    prctl(PR_CAPBSET_DROP, CAP_DAC_OVERRIDE, 0, 0, 0);
    prctl(PR_CAPBSET_DROP, CAP_DAC_READ_SEARCH, 0, 0, 0);
}

std::vector<unsigned long> messageBoxes() {
    // SDL names its boxes in UTF-8 only, which xdotool's search does not read; and
    // unlike its windows they have no class.
    std::string tree;
    runProgram({"xwininfo", "-root", "-children"}, &tree);
    std::vector<unsigned long> boxes;
    std::istringstream lines(tree);
    for (std::string line; std::getline(lines, line);)
        if (line.find("\"Varnok\": ()") != std::string::npos) boxes.push_back(std::stoul(line, nullptr, 16));
    return boxes;
}

bool dismissMessageBox(double seconds) {
    auto start = std::chrono::steady_clock::now();
    std::vector<unsigned long> boxes;
    while ((boxes = messageBoxes()).empty()) {
        if (secondsSince(start) > seconds) return false;
        sleepSeconds(0.05);
    }
    // A key sent before the box is ready for it can be lost, and a box may be listed
    // more than once: every window listed gets it again each second until none is left.
    while (!(boxes = messageBoxes()).empty() && secondsSince(start) < seconds) {
        for (unsigned long box : boxes) runProgram({"xdotool", "key", "--window", std::to_string(box), "Return"});
        for (int k = 0; k < 20 && !messageBoxes().empty(); ++k) sleepSeconds(0.05);
    }
    return messageBoxes().empty();
}

long Game::residentKilobytes() {
    std::ifstream in("/proc/" + std::to_string(pid()) + "/status");
    std::string line;
    while (std::getline(in, line))
        if (line.rfind("VmRSS:", 0) == 0) return std::atol(line.c_str() + 6);
    return -1;
}

std::string sanitizerReport(const std::string& err) {
    for (const char* mark : {"ERROR: AddressSanitizer", "ERROR: LeakSanitizer", "runtime error:", "SUMMARY: "}) {
        size_t at = err.find(mark);
        if (at != std::string::npos) return err.substr(at, 2000);
    }
    return "";
}

// ---------------------------------------------------------------------------

namespace {

struct Layer {
    const char* file;  // a picture drawn at (x, y), or null: a rectangle of any content
    int x, y, right, bottom;
};

// What a screen shows, built from the pictures drawn on it, back to front. Pixels
// left uncertain (not fully covered, or under a masked rectangle) are transparent,
// so that they are not compared.
const Pixels& screenOf(const std::string& key, const std::vector<Layer>& layers) {
    static std::map<std::string, Pixels> cache;
    auto it = cache.find(key);
    if (it != cache.end()) return it->second;
    Pixels out;
    out.width = 320;
    out.height = 480;
    out.rgba.assign(320 * 480 * 4, 0);
    for (const Layer& layer : layers) {
        if (!layer.file) {
            for (int y = std::max(0, layer.y); y <= std::min(479, layer.bottom); ++y)
                for (int x = std::max(0, layer.x); x <= std::min(319, layer.right); ++x)
                    out.rgba[(static_cast<size_t>(y) * 320 + x) * 4 + 3] = 0;
            continue;
        }
        const Pixels& pic = picture(layer.file);
        for (int py = 0; py < pic.height; ++py)
            for (int px = 0; px < pic.width; ++px) {
                int x = layer.x + px, y = layer.y + py;
                if (x < 0 || y < 0 || x >= 320 || y >= 480) continue;
                const unsigned char* p = &pic.rgba[(static_cast<size_t>(py) * pic.width + px) * 4];
                unsigned char* o = &out.rgba[(static_cast<size_t>(y) * 320 + x) * 4];
                if (p[3] == 0) continue;
                double a = p[3] / 255.0;
                for (int k = 0; k < 3; ++k) o[k] = static_cast<unsigned char>(std::lround(p[k] * a + o[k] * (1 - a)));
                // Over an uncertain pixel only an opaque one is certain.
                o[3] = p[3] == 255 ? 255 : o[3];
            }
    }
    return cache.emplace(key, std::move(out)).first->second;
}

bool shows(const Pixels& shot, Point c, const std::string& key, const std::vector<Layer>& layers) {
    return matchShare(shot, screenOf(key, layers), 0, 0, c) > 0.98;
}

}  // namespace

bool onTitle(const Pixels& shot, Point c) {
    return shows(shot, c, "title", {{"gfx/mainmenu.png", 0, 0, 0, 0}, {"gfx/titleFresh.png", 80, 404, 0, 0}});
}

bool onOptions(const Pixels& shot, Point c) {
    return shows(shot, c, "options",
                 {{"gfx/options.png", 0, 0, 0, 0},
                  {"gfx/back.png", layout::optionsBackAt.x, layout::optionsBackAt.y, 0, 0},
                  {nullptr, 99, 261, 99 + 121, 261 + 31}});
}

bool soundShownOn(const Pixels& shot, Point c) {
    return matchShare(shot, picture("gfx/sndON.png"), layout::soundOnAt.x, layout::soundOnAt.y, c) > 0.95;
}

bool onLevelSelect(const Pixels& shot, Point c) {
    // The percentage is drawn over the frame; each arrow is lit or dimmed by the page.
    return shows(shot, c, "level-select",
                 {{"gfx/levelSelect.png", 0, 0, 0, 0},
                  {nullptr, 128, 449, 128 + 31, 449 + 19},
                  {nullptr, 113, 36, 113 + 93, 36 + 63},
                  {nullptr, 111, 317, 111 + 97, 317 + 91}});
}

bool onHelpPage(const Pixels& shot, Point c, int page) {
    std::string file = "gfx/help" + std::to_string(page) + ".png";
    return shows(shot, c, file, {{file.c_str(), 0, 0, 0, 0}});
}

bool onLevel(const Pixels& shot, Point c) {
    // The level number (top right) and the undo button change with the level.
    return shows(shot, c, "level",
                 {{"gfx/gameboard.png", 0, 0, 0, 0}, {nullptr, 240, 0, 319, 30}, {nullptr, 128, 419, 196, 479}});
}

bool onFreshPuzzle(const Pixels& shot, Point c) {
    // The moves, the par, the ID on its plate (the top bar), undo and a puzzle of the
    // day's day (either side of undo) change with the puzzle.
    return shows(shot, c, "fresh-puzzle",
                 {{"gfx/gameboard.png", 0, 0, 0, 0},
                  {nullptr, 90, 0, 319, 30},
                  {nullptr, 128, 419, 196, 479},
                  {nullptr, 24, 420, 296, 438}});
}

bool onFreshScreen(const Pixels& shot, Point c) {
    // The picks, the best under New, the day in today's button, the figures and the
    // resume button change with the record and the clock.
    return shows(shot, c, "fresh-screen",
                 {{"gfx/fresh.png", 0, 0, 0, 0},
                  {"gfx/back.png", 11, 426, 0, 0},
                  {nullptr, 7, 79, 312, 173},
                  {nullptr, 0, 226, 319, 245},
                  {nullptr, 72, 264, 248, 281},
                  {nullptr, 40, 291, 280, 313},
                  {nullptr, 70, 340, 250, 378}});
}

bool undoShownDisabled(const Pixels& shot, Point c) {
    return matchShare(shot, picture("gfx/butterflyOff.png"), layout::undoOffAt.x, layout::undoOffAt.y, c) > 0.95;
}

bool levelIconShows(const Pixels& shot, Point c, int level, LevelShown shown) {
    const char* const files[] = {"gfx/icoLevNew.png", "gfx/icoLevStarted.png", "gfx/icoLevClear.png"};
    const Pixels& icon = picture(files[static_cast<int>(shown)]);
    const ivec2 at = layout::levelButtonAt(level % layout::levelsPerPage);
    return matchShare(shot, icon, at.x, at.y, c) > 0.95;
}

bool level1Shows(const Pixels& shot, Point c, const std::vector<std::string>& rows) {
    static const char* goal[3] = {"_F_", "MOM", "_R_"};
    for (int r = 0; r < 3; ++r)
        for (int col = 0; col < 3; ++col) {
            char letter = rows[r][col];
            bool lit = letter == goal[r][col];
            std::string name =
                letter == '_' ? std::string("_") : std::string(1, static_cast<char>(std::tolower(letter)));
            const Pixels& tile = picture("gfx/tiles/" + name + (lit ? "_On" : "") + ".png");
            if (matchShare(shot, tile, 64 + 64 * col, 128 + 64 * r, c) < 0.95) return false;
        }
    return true;
}

bool onVictory(const Pixels& shot, Point c) {
    // At rest: the bar with Back and the victory's buttons, and the top of the card under the board.
    return shows(shot, c, "victory",
                 {{"gfx/victoryBar.png", layout::victoryBarAt.x, layout::victoryBarAt.y, 0, 0},
                  {"gfx/victoryNext.png", layout::victoryNext.left, layout::victoryNext.top, 0, 0},
                  {"gfx/victoryCopy.png", layout::victoryCopy.left, layout::victoryCopy.top, 0, 0},
                  {"gfx/victoryWords.png", layout::victoryWords.left, layout::victoryWords.top, 0, 0},
                  {nullptr, 120, layout::victoryNoteY, 300, layout::victoryNoteY + 17}});  // "COPIED"
}

// ---------------------------------------------------------------------------

Point at::levelIcon(int i) {
    const Pixels& icon = picture("gfx/icoLevNew.png");
    return press::levelButton(i % layout::levelsPerPage, ivec2(icon.width, icon.height));
}

// ---------------------------------------------------------------------------

std::vector<std::pair<double, double>> soundBursts(const Recording& rec, float threshold, double gap) {
    std::vector<std::pair<double, double>> bursts;
    long gapFrames = static_cast<long>(gap * rec.rate);
    long lastLoud = -1;
    for (long i = 0; i < static_cast<long>(rec.level.size()); ++i) {
        if (rec.level[static_cast<size_t>(i)] <= threshold) continue;
        double t = static_cast<double>(i) / rec.rate;
        if (lastLoud < 0 || i - lastLoud > gapFrames) bursts.push_back({t, t});
        else bursts.back().second = t;
        lastLoud = i;
    }
    return bursts;
}

bool waitSoundsOver(const std::string& wav, size_t count, double quiet) {
    return waitUntil([&] {
        Recording rec;
        if (!readRecording(wav, rec).empty()) return false;
        const auto bursts = soundBursts(rec);
        return bursts.size() >= count && rec.seconds() - bursts.back().second >= quiet;
    });
}

}  // namespace e2e
