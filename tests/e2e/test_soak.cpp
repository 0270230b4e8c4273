// A bounded run of random clicks and drags over every screen of the real game.
// Against the sanitizer build (./check --sanitize) any memory or undefined-behaviour
// error aborts the game and fails the run.
//   VARNOK_SOAK_SECONDS  length of the run (60 by default)
//   VARNOK_SOAK_SEED     repeat a run; the seed of every run is printed
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <limits>
#include <memory>
#include <random>

#include "progress/record.h"
#include "progress/savefile.h"
#include "tests/e2e/game_run.h"

using namespace e2e;

namespace {

enum Screen { Unknown, Title, Options, Confirm, LevelSelect, Help, Level, Victory, ScreenKinds };
const char* const screenNames[ScreenKinds] = {"other",        "title", "options", "confirmation",
                                              "level select", "help",  "level",   "victory"};

Screen classify(const Pixels& s, Point c) {
    if (s.width != 320 || s.height != 480) return Unknown;
    if (onTitle(s, c)) return Title;
    if (onLevelSelect(s, c)) return LevelSelect;
    for (int page = 1; page <= layout::helpPageCount; ++page)
        if (onHelpPage(s, c, page)) return Help;
    if (matchShare(s, picture("gfx/confirm.png"), layout::confirmAt.x, layout::confirmAt.y, c) > 0.95) return Confirm;
    if (onOptions(s, c)) return Options;
    if (onLevel(s, c)) return Level;
    if (onVictory(s, c)) return Victory;
    return Unknown;
}

// Every screen once, a victory included, before the run and its memory readings:
// a screen loads its own pictures when it opens, and the renderer compiles each kind
// of drawing the first time it is drawn, so a screen first reached late in the run
// would read as growth. Returns what it did not reach, or "".
std::string visitEveryScreen(Game& game) {
    struct Step {
        Point press;  // for the victory, where the slide that solves level 1 starts
        Screen reached;
        int helpPage = 0;
    };
    const Step steps[] = {
        {at::titleOptions, Options},
        {at::optionsReset, Confirm},
        {at::confirmNo, Options},
        {at::optionsBack, Title},
        {at::titlePlay, LevelSelect},
        {at::help, Help, 1},
        {at::help, Help, 2},
        {at::help, Help, 3},
        {at::help, Help, 4},
        {at::help, Help, 5},
        {at::back, Help, 4},
        {at::back, Help, 3},
        {at::back, Help, 2},
        {at::back, Help, 1},
        {at::back, LevelSelect},
        {at::levelIcon(0), Level},
        {at::level1Cell(2, 0), Victory},
        {at::back, LevelSelect},
    };
    for (const Step& step : steps) {
        if (step.reached == Victory) game.drag(step.press.x, step.press.y, step.press.x, step.press.y + 70);
        else game.click(step.press.x, step.press.y);
        auto there = [&](const Pixels& s) {
            Screen now = classify(s, game.pointer());
            if (step.reached == Level) return now == Level && level1Shows(s, game.pointer(), level1Start);
            return now == step.reached && (step.helpPage == 0 || onHelpPage(s, game.pointer(), step.helpPage));
        };
        std::string what = std::string("tour-") + screenNames[step.reached];
        if (!game.waitForScreen(there, 30, what)) return what;
        if (step.reached == Level) sleepSeconds(0.3);  // the intro's last frame is shown before input is read
    }
    return "";
}

double envNumber(const char* name, double fallback) {
    const char* v = std::getenv(name);
    return v && *v ? std::atof(v) : fallback;
}

}  // namespace

TEST(Soak, RandomInputOverEveryScreenNeitherBreaksNorGrows) {
    const double seconds = envNumber("VARNOK_SOAK_SECONDS", 60);
    const auto seed = static_cast<unsigned>(envNumber("VARNOK_SOAK_SEED", std::random_device{}()));
    std::printf("soak: %.0f s, seed %u (VARNOK_SOAK_SEED=%u repeats it)%s\n", seconds, seed, seed,
                sanitizedBuild() ? ", sanitizer build" : "");
    RecordProperty("seed", std::to_string(seed));
    std::mt19937 rng(seed);
    auto chance = [&](double p) { return std::uniform_real_distribution<double>(0, 1)(rng) < p; };
    auto between = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    auto inside = [&](Rect r) { return Point{between(r.left, r.right), between(r.top, r.bottom)}; };

    std::ofstream log(artifactDir() + "/soak-actions.log");
    log << "seed " << seed << "\n";

    Sandbox box;
    Game game(box);
    ASSERT_TRUE(game.waitForScreen([&](const Pixels& s) { return onTitle(s, game.pointer()); }, 30, "title"));

    // The buttons are layout.h's; the window and most of the largest board are the soak's own.
    const Rect window{0, 0, layout::screenWidth - 1, layout::screenHeight - 1}, board{40, 110, 280, 400};
    using namespace layout;

    ASSERT_EQ(visitEveryScreen(game), "") << "not reached on the first visit to every screen";

    int seen[ScreenKinds] = {};
    int saves = 0, actions = 0, lastTitle = 0;
    std::vector<std::pair<double, long>> memory;  // (seconds into the run, VmRSS kB)
    struct stat lastSave {};
    double lastCheck = -1;
    auto start = std::chrono::steady_clock::now();

    auto checkSave = [&] {
        struct stat st {};
        if (stat(box.saveFile().c_str(), &st) != 0) return;
        if (st.st_ino == lastSave.st_ino && st.st_mtim.tv_sec == lastSave.st_mtim.tv_sec &&
            st.st_mtim.tv_nsec == lastSave.st_mtim.tv_nsec && st.st_size == lastSave.st_size)
            return;
        lastSave = st;
        ++saves;
        Bytes bytes = box.save();
        SavedRecord record;
        EXPECT_EQ(decodeSave(bytes, record), "") << "save " << saves;
        auto parsed = std::make_unique<ProgressRecord>();
        EXPECT_EQ(parseProgress(bytes, *parsed), "") << "save " << saves << " does not fit its levels";
        EXPECT_TRUE(record.soundOn == 0 || record.soundOn == 1);
    };

    while (secondsSince(start) < seconds) {
        if (!game.running()) break;
        double now = secondsSince(start);
        if (now - lastCheck >= 1) {
            lastCheck = now;
            memory.push_back({now, game.residentKilobytes()});
            log << now << " VmRSS " << memory.back().second << " kB\n";
            checkSave();
        }
        Pixels shot = game.screenshot();
        Screen screen = classify(shot, game.pointer());
        ++seen[screen];
        if (screen == Title) lastTitle = actions;
        // A walk can stay deep in the levels for a whole slow run: after a while it heads home.
        const bool homeward = actions - lastTitle > 40;

        // Mostly the buttons of the screen at hand, now and then anywhere.
        Point p = inside(window);
        bool dragIt = false;
        Point to{};
        double u = std::uniform_real_distribution<double>(0, 1)(rng);
        switch (screen) {
            case Title:
                // Most of the run happens behind the play button; make sure of the options.
                if (seen[Options] == 0 || u < 0.35) p = inside(titleOptions);
                else if (u < 0.9) p = inside(titlePlay);
                break;
            case Options:
                if (u < 0.35) p = inside(optionsBack);
                else if (u < 0.6) p = inside(optionsSound);
                else if (u < 0.8) p = inside(optionsReset);
                break;
            case Confirm:
                if (u < 0.4) p = inside(confirmYes);
                else if (u < 0.85) p = inside(confirmNo);
                break;
            case LevelSelect:
                if (homeward) {
                    p = inside(backButton);
                } else if (u < 0.4) {
                    Point icon = at::levelIcon(chance(0.5) ? 0 : between(0, 14));
                    p = {icon.x + between(-25, 24), icon.y + between(-34, 17)};  // 16 px above it count too
                } else if (u < 0.6) {
                    p = inside(chance(0.5) ? pageUp : pageDown);
                } else if (u < 0.72) {
                    p = inside(helpButton);
                } else if (u < 0.85) {
                    p = inside(backButton);
                } else if (u < 0.93) {
                    p = inside(levelList);
                }
                break;
            case Help:
                if (u < 0.6) p = inside(backButton);
                else if (u < 0.9) p = inside(helpButton);
                break;
            case Level:
                if (homeward) {
                    p = inside(backButton);
                } else if (level1Shows(shot, game.pointer(), level1Start) && u < 0.6) {
                    p = at::level1Cell(2, 0);  // the slide that solves level 1, for the victory
                    to = {p.x, p.y + 70};
                    dragIt = true;
                } else if (u < 0.45) {
                    p = inside(board);
                    int len = between(5, 90);
                    double angle = std::uniform_real_distribution<double>(0, 6.2832)(rng);
                    to = {std::clamp(p.x + static_cast<int>(len * std::cos(angle)), 0, 319),
                          std::clamp(p.y + static_cast<int>(len * std::sin(angle)), 0, 479)};
                    dragIt = true;
                } else if (u < 0.65) {
                    p = inside(undoButton);  // back to the start, where the solving slide waits
                } else if (u < 0.82) {
                    p = inside(backButton);
                } else if (u < 0.89) {
                    p = inside(helpButton);
                }
                break;
            case Victory:
                if (u < 0.5) p = inside(backButton);
                else if (u < 0.8) p = inside(board);  // nothing there
                break;
            default:
                if (u < 0.5) {
                    sleepSeconds(0.1);  // an animation runs; let it
                    continue;
                }
                break;
        }
        ++actions;
        log << secondsSince(start) << " " << screenNames[screen] << ": ";
        if (dragIt) {
            log << "drag " << p.x << "," << p.y << " -> " << to.x << "," << to.y << "\n";
            game.drag(p.x, p.y, to.x, to.y);
        } else if (chance(0.1)) {
            // A tap whose press and release may land between two frames.
            log << "tap " << p.x << "," << p.y << "\n";
            game.moveTo(p.x, p.y);
            game.press();
            game.release();
        } else if (chance(0.05)) {
            log << "hold " << p.x << "," << p.y << "\n";
            game.moveTo(p.x, p.y);
            game.press();
            sleepSeconds(0.6);
            game.release();
        } else {
            log << "click " << p.x << "," << p.y << "\n";
            game.click(p.x, p.y);
        }
        log.flush();
    }

    ASSERT_TRUE(game.running()) << "the game ended during the run; stderr:\n" << game.err();
    int st = game.terminate();
    EXPECT_TRUE(WIFEXITED(st) && WEXITSTATUS(st) == 0) << "wait status " << st;
    EXPECT_EQ(sanitizerReport(game.err()), "");
    EXPECT_EQ(game.err(), "");
    checkSave();

    std::printf("soak: %d actions, %d saves;", actions, saves);
    for (int k = 0; k < ScreenKinds; ++k) std::printf(" %s %d,", screenNames[k], seen[k]);
    std::printf("\n");
    for (Screen s : {Title, Options, LevelSelect, Help, Level})
        EXPECT_GT(seen[s], 0) << screenNames[s] << " never seen";

    // Memory: every screen has been drawn before the run, so once the first fifth is
    // over the resident size at the end may not stand above the highest early
    // reading by more than a small margin.
    ASSERT_GE(memory.size(), 5u);
    long early = 0, late = std::numeric_limits<long>::max();
    for (const auto& [t, kb] : memory) {
        if (t >= seconds * 0.2 && t < seconds * 0.4) early = std::max(early, kb);
        if (t >= seconds * 0.8) late = std::min(late, kb);
    }
    const long marginKb = sanitizedBuild() ? 32 * 1024 : 8 * 1024;
    std::printf("soak: VmRSS %ld kB early, %ld kB late (first %ld, last %ld)\n", early, late, memory.front().second,
                memory.back().second);
    EXPECT_LE(late - early, marginKb) << "resident memory grew over the run";
}
