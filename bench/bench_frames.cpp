// Per-frame and per-action work that draws, in a real window (an X display is
// needed; under Xvfb the GL work runs on Mesa's llvmpipe). Drawing is recorded
// and only sent to GL when a frame differs from the one on screen, so frames
// end with glFinish after the submit, and CPU is measured for the whole
// process, which includes llvmpipe's rasteriser threads.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>

#include "bench/bench_common.h"
#include "game/assets.h"
#include "game/boardview.h"
#include "game/game.h"
#include "game/help.h"
#include "game/level.h"
#include "game/levelselect.h"
#include "game/menus.h"
#include "game/puzzleinplay.h"
#include "puzzle/board.h"
#include "puzzle/levels.h"
#include "runtime/display.h"
#include "runtime/frame.h"
#include "runtime/sound.h"
#include "tests/harness/game_folder.h"
#include "tests/harness/scripted_platform.h"

namespace {

std::shared_ptr<const Assets> assets;

std::string shapeName(int level) {
    LetterGrid goal = levelGoal(level);
    return std::to_string(goal.rowCount) + "x" + std::to_string(goal.columnCount) + "/level" +
           std::to_string(level + 1);
}

// A level's board on screen as its intro leaves it: fresh start, shutters set.
struct LevelOnScreen {
    explicit LevelOnScreen(int level) {
        progress = ProgressRecord();
        puzzle.openLevel(level);
        view.layOut();
        view.updateMatches();
    }

    // The cell in the middle of the board, where the benchmarks move a line.
    ivec2 middleCell() const {
        return ivec2(puzzle.board().current.columnCount / 2, puzzle.board().current.rowCount / 2);
    }

    // Starts the line through the middle moving one cell right (a row) or down (a
    // column), at a slide's speed, without a drag.
    void beginSlide(bool row) {
        Play& play = puzzle.play();
        if (play.board.history.size() > 1000) play.board.history.clear();
        view.showChange(play.slide(Move{middleCell(), row ? Right : Down}));
    }

    PuzzleInPlay puzzle;
    BoardView view{*assets, puzzle};
};

// A whole drag's slide: press, drag, hit test, sound, history entry, every motion step and the commit.
void slideAction(benchmark::State& state, int level, bool row) {
    LevelOnScreen on(level);
    BoardView& view = on.view;
    int steps = 0;
    const int size = view.tileSize();
    const ivec2 at(view.boardLeft() + on.middleCell().x * size + size / 2,
                   view.boardTop() + on.middleCell().y * size + size / 2);
    const ivec2 drag = row ? ivec2(2 * dragThreshold, 0) : ivec2(0, 2 * dragThreshold);
    for (auto _ : state) {
        view.press(at);
        view.moveTo(at + drag);
        view.release();
        steps = 0;
        while (view.sliding()) {
            view.step();
            ++steps;
        }
        on.puzzle.play().board.history.pop_back();
    }
    state.counters["steps"] = steps;
}

// One motion step of a moving line; a line that comes to rest is set moving again, unmeasured.
void motionStep(benchmark::State& state, int level, bool row) {
    LevelOnScreen on(level);
    on.beginSlide(row);
    for (auto _ : state) {
        on.view.step();
        if (on.view.sliding()) continue;
        state.PauseTiming();
        on.beginSlide(row);
        state.ResumeTiming();
    }
    on.view.finish();
}

// The commit alone: rotate the line, print the grids, match.
void commitOnly(benchmark::State& state, int level, bool row) {
    LevelOnScreen on(level);
    for (auto _ : state) {
        on.beginSlide(row);
        int stepsBeforeCommit = on.view.tileSize() / 2 - 1;
        for (int k = 0; k < stepsBeforeCommit; ++k) on.view.step();
        auto start = std::chrono::steady_clock::now();
        on.view.step();
        auto end = std::chrono::steady_clock::now();
        state.SetIterationTime(std::chrono::duration<double>(end - start).count());
    }
}

void matching(benchmark::State& state, int level) {
    LevelOnScreen on(level);
    for (auto _ : state) {
        on.view.updateMatches();
        benchmark::DoNotOptimize(on.puzzle.play().solved());
    }
}

// Recording the board and sending it to GL, forced even though it never changes.
void drawBoardOnly(benchmark::State& state, int level) {
    LevelOnScreen on(level);
    for (auto _ : state) {
        clearScreen();
        on.view.draw();
        flushRecordedDrawing();
        finishDrawing(false);
        submitFrame();
    }
}

// Runs the game's loop on a real screen under the scripted clock; each benchmark
// iteration is one whole pass of it, from one presented frame to the next.
struct FramesDone {};

// The scripted clock and mouse, plus the GL work a presented frame causes: wait
// for the rasteriser and, if asked, hand the frame to the X server as the game does.
class BenchPlatform : public ScriptedPlatform {
public:
    bool present = false;
    int changedFrames = 0;
    void swapBuffers(bool frameChanged) override {
        if (frameChanged) {
            ++changedFrames;
            finishDrawing(present);
        }
        ScriptedPlatform::swapBuffers(frameChanged);
    }
    // A resting screen waits for input: each of its measured frames is then one pass
    // woken by input that changes nothing, as the pointer moving over it would.
    bool waitForEvent(uint32_t) override {
        queue(InputEvent(InputEvent::WindowChanged));
        return true;
    }
};

// What a measured screen is: the first screen, what to do at each frame, and the
// frames left out before measuring (an intro, a dimming victory).
struct MeasuredScreen {
    const char* name;
    std::unique_ptr<Screen> (*first)(Game&);
    void (*eachFrame)(Game&, BenchPlatform&);
    int warmup;
};

void screenFrames(benchmark::State& state, MeasuredScreen screen, bool present) {
    GameFolder folder;  // the victory writes the save file
    progress = ProgressRecord();
    BenchPlatform sp;
    sp.limit = 0xF0000000u;
    sp.present = present;
    Game game;
    game.useAssets(assets);
    int frames = 0, changedBefore = 0;
    sp.beforeSwap = [&] {
        if (screen.eachFrame) screen.eachFrame(game, sp);
        if (++frames <= screen.warmup) {
            changedBefore = sp.changedFrames;
            return;
        }
        if (!state.KeepRunning()) throw FramesDone{};
    };
    try {
        game.runOn(screen.first(game));
        state.SkipWithError("the loop returned");
    } catch (const FramesDone&) {
    } catch (const ProcessExit&) {
        state.SkipWithError("the game ended");
    }
    // How many of the measured frames differed from the one before (the rest cost no GL work).
    state.counters["changed"] = static_cast<double>(sp.changedFrames - changedBefore) /
                                static_cast<double>(std::max<int64_t>(1, state.iterations()));
}

std::unique_ptr<Screen> level1(Game& game) { return makeLevelScreen(game, 0); }
std::unique_ptr<Screen> level61(Game& game) { return makeLevelScreen(game, 60); }

// A row that never rests: every frame runs motion steps, every few frames a commit
// (Shift+Right on the tile cursor, once the level is in play).
void keepSliding(Game& game, BenchPlatform& sp) {
    const BoardView* view = game.boardOnScreen();
    if (!game.puzzle().isActive() || !view || view->sliding()) return;
    KeyPress slide;
    slide.key = Key::Right;
    slide.shift = true;
    sp.queue(InputEvent(slide));
}

// Each intro that ends gives way to a new one.
void newIntros(Game& game, BenchPlatform&) {
    if (game.puzzle().isActive()) game.replace(makeLevelScreen(game, 0));
}

// Level 1 solved by its hint as soon as it is in play: the victory runs from then on.
void solveAtOnce(Game& game, BenchPlatform& sp) {
    if (!game.puzzle().isActive() || game.puzzle().play().moveCount() > 0) return;
    KeyPress hint;
    hint.key = Key::Letter;
    hint.letter = 'H';
    sp.queue(InputEvent(hint));
}

void loadAll(benchmark::State& state) {
    GameFolder folder;
    for (auto _ : state) {
        auto loaded = std::make_unique<Assets>();
        state.PauseTiming();
        loaded.reset();
        state.ResumeTiming();
    }
}

}  // namespace

// --window-scale=N (1 to 3) measures in a window N times the logical screen, with
// that picture set; the display must be large enough.
int takeWindowScale(int& argc, char** argv) {
    const std::string option = "--window-scale=";
    for (int k = 1; k < argc; ++k) {
        if (std::string(argv[k]).rfind(option, 0) != 0) continue;
        int scale = std::atoi(argv[k] + option.size());
        std::copy(argv + k + 1, argv + argc, argv + k);
        --argc;
        return scale >= 1 && scale <= 3 ? scale : 1;
    }
    return 1;
}

int main(int argc, char** argv) {
    silenceGameOutput();
    initAudio();
    setSoundEnabled(true);
    int scale = takeWindowScale(argc, argv);
    {
        GameFolder folder;
        openTestWindow();
        if (scale > 1) setWindowSize(screenWidth * scale, screenHeight * scale);
        assets = std::make_shared<const Assets>();
    }
    std::vector<int> shapes = firstLevelOfEachShape();
    using benchmark::RegisterBenchmark;
    for (int level : shapes) {
        std::string shape = shapeName(level);
        RegisterBenchmark(("Slide/drag/row/" + shape).c_str(), slideAction, level, true);
        RegisterBenchmark(("Slide/drag/column/" + shape).c_str(), slideAction, level, false);
        RegisterBenchmark(("Slide/motionStep/row/" + shape).c_str(), motionStep, level, true);
        RegisterBenchmark(("Slide/commit/row/" + shape).c_str(), commitOnly, level, true)->UseManualTime();
        RegisterBenchmark(("UpdateMatches/" + shape).c_str(), matching, level);
        RegisterBenchmark(("DrawBoard/" + shape).c_str(), drawBoardOnly, level)->MeasureProcessCPUTime();
    }
    // The intro of a 3x3 level is 40 frames and of a 9x6 one 35: the level frames come after.
    const MeasuredScreen screens[] = {
        {"title", makeTitleScreen, nullptr, 5},
        {"levelSelect", makeLevelSelect, nullptr, 5},
        {"help", makeHelpScreen, nullptr, 5},
        {"level/3x3/level1", level1, nullptr, 60},
        {"level/9x6/level61", level61, nullptr, 60},
        {"level/3x3/level1/sliding", level1, keepSliding, 60},
        {"level/9x6/level61/sliding", level61, keepSliding, 60},
        {"intro/3x3/level1", level1, newIntros, 0},
        // dim reaches 48 after 48 frames: from then on eight dimmer layers are drawn.
        {"victory/8dimmers", level1, solveAtOnce, 110},
    };
    for (const MeasuredScreen& s : screens) {
        for (bool present : {false, true}) {
            std::string name = std::string("Frame/") + s.name + (present ? "/withSwap" : "");
            RegisterBenchmark(name.c_str(), screenFrames, s, present)->MeasureProcessCPUTime()->UseRealTime();
        }
    }
    RegisterBenchmark("LoadAssets", loadAll)->MeasureProcessCPUTime()->UseRealTime()->Unit(benchmark::kMillisecond);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    assets.reset();
}
