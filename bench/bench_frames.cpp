// Per-frame and per-action work that draws, in a real window (an X display is
// needed; under Xvfb the GL work runs on Mesa's llvmpipe). Drawing is recorded
// and only sent to GL when a frame differs from the one on screen, so frames
// end with glFinish after the submit, and CPU is measured for the whole
// process, which includes llvmpipe's rasteriser threads.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <string>

#include "bench/bench_common.h"
#include "game/animations.h"
#include "game/assets.h"
#include "game/boardview.h"
#include "game/level.h"
#include "game/levelselect.h"
#include "game/menus.h"
#include "puzzle/board.h"
#include "puzzle/levels.h"
#include "runtime/display.h"
#include "runtime/frame.h"
#include "runtime/framepump.h"
#include "runtime/sound.h"
#include "tests/harness/game_folder.h"
#include "tests/harness/scripted_platform.h"

namespace {

std::string shapeName(int level) {
    LetterGrid goal = levelGoal(level);
    return std::to_string(goal.rowCount) + "x" + std::to_string(goal.columnCount) + "/level" +
           std::to_string(level + 1);
}

// The level as playLevel leaves it after its intro: fresh start, shutters set.
void enterLevel(int level) {
    progress = ProgressRecord();
    prepareLevel(level);
    updateMatches();
}

// The cell in the middle of the board, where the benchmarks move a line.
ivec2 middleCell() { return ivec2(board.current.columnCount / 2, board.current.rowCount / 2); }

// Starts the line through the middle moving one cell right (a row) or down (a column),
// at a slide's speed, without a drag: as the undo of the opposite move would.
void beginSlide(bool row) {
    board.history.push_back(Move{middleCell(), row ? Left : Up});
    undoLastMove();
    boardView.step = 2;
}

// A whole drag's slide: press, drag, hit test, sound, history entry, every motion step and the commit.
void slideAction(benchmark::State& state, int level, bool row) {
    enterLevel(level);
    int steps = 0;
    const int size = boardView.tileSize;
    const int x = boardLeft() + middleCell().x * size + size / 2, y = boardTop() + middleCell().y * size + size / 2;
    for (auto _ : state) {
        pointerX = x, pointerY = y, leftDown = 1;
        trackGesture();
        (row ? pointerX : pointerY) += 2 * dragThreshold;
        trackGesture();
        leftDown = 0;
        trackGesture();
        steps = 0;
        while (boardView.sliding) {
            stepSlide();
            ++steps;
        }
        board.history.pop_back();
    }
    state.counters["steps"] = steps;
}

// One motion step of a moving line, kept between cells so it never commits.
void motionStep(benchmark::State& state, int level, bool row) {
    enterLevel(level);
    beginSlide(row);
    stepSlide();
    for (auto _ : state) {
        stepSlide();
        boardView.offset -= boardView.step;
    }
    finishSlide();
}

// The commit alone: rotate the line, print the grids, match.
void commitOnly(benchmark::State& state, int level, bool row) {
    enterLevel(level);
    for (auto _ : state) {
        beginSlide(row);
        int stepsBeforeCommit = boardView.tileSize / 2 - 1;
        for (int k = 0; k < stepsBeforeCommit; ++k) stepSlide();
        auto start = std::chrono::steady_clock::now();
        stepSlide();
        auto end = std::chrono::steady_clock::now();
        state.SetIterationTime(std::chrono::duration<double>(end - start).count());
    }
}

void matching(benchmark::State& state, int level) {
    enterLevel(level);
    for (auto _ : state) benchmark::DoNotOptimize(updateMatches());
}

// Recording the board and sending it to GL, forced even though it never changes.
void drawBoardOnly(benchmark::State& state, int level) {
    enterLevel(level);
    for (auto _ : state) {
        clearScreen();
        drawBoard();
        flushRecordedDrawing();
        finishDrawing(false);
        submitFrame();
    }
}

// Runs a real screen loop under the scripted clock; each benchmark iteration is
// one whole frame of it, from one presented frame to the next.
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

void screenFrames(benchmark::State& state, void (*enter)(), void (*screen)(), int warmupFrames, bool keepSliding,
                  bool present) {
    GameFolder folder;  // the victory writes the save file
    enter();
    BenchPlatform sp;
    sp.limit = 0xF0000000u;
    sp.present = present;
    int frames = 0, changedBefore = 0;
    sp.beforeSwap = [&] {
        // A row that never rests: every frame runs motion steps, every few frames a commit.
        if (keepSliding && !boardView.sliding) {
            beginSlide(true);
        }
        if (++frames <= warmupFrames) {
            changedBefore = sp.changedFrames;
            return;
        }
        if (!state.KeepRunning()) throw FramesDone{};
    };
    try {
        screen();
        state.SkipWithError("the screen returned on its own");
    } catch (const FramesDone&) {
    }
    // How many of the measured frames differed from the one before (the rest cost no GL work).
    state.counters["changed"] = static_cast<double>(sp.changedFrames - changedBefore) /
                                static_cast<double>(std::max<int64_t>(1, state.iterations()));
    levelActive = false;
    leftDown = 0;
}

void enterNothing() {}
// The intro returns when its tiles are in; measured frames keep coming from new intros.
void introsForEver() {
    for (;;) runLevelIntro();
}
// The title returns once a button is chosen; the benchmark chooses none.
void title() { runTitleScreen(); }
void enterLevel61() { enterLevel(60); }
void enterLevel1() { enterLevel(0); }

void loadAll(benchmark::State& state) {
    GameFolder folder;
    releaseAssets();
    for (auto _ : state) {
        loadAssets();
        state.PauseTiming();
        releaseAssets();
        state.ResumeTiming();
    }
    loadAssets();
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
        loadAssets();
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
    struct Screen {
        const char* name;
        void (*enter)();
        void (*run)();
        int warmup;
        bool keepSliding;
    };
    const Screen screens[] = {
        {"title", enterNothing, title, 5, false},
        {"levelSelect", enterNothing, runLevelSelect, 5, false},
        {"help", enterNothing, showHelpPages, 5, false},
        {"level/3x3/level1", enterLevel1, runLevelLoop, 5, false},
        {"level/9x6/level61", enterLevel61, runLevelLoop, 5, false},
        {"level/3x3/level1/sliding", enterLevel1, runLevelLoop, 5, true},
        {"level/9x6/level61/sliding", enterLevel61, runLevelLoop, 5, true},
        {"intro/3x3/level1", enterLevel1, introsForEver, 0, false},
        // dim reaches 48 after 48 frames: from then on eight dimmer layers are drawn.
        {"victory/8dimmers", enterLevel1, runVictoryAnimation, 50, false},
    };
    for (const Screen& s : screens) {
        for (bool present : {false, true}) {
            std::string name = std::string("Frame/") + s.name + (present ? "/withSwap" : "");
            RegisterBenchmark(name.c_str(), screenFrames, s.enter, s.run, s.warmup, s.keepSliding, present)
                ->MeasureProcessCPUTime()
                ->UseRealTime();
        }
    }
    RegisterBenchmark("LoadAssets", loadAll)->MeasureProcessCPUTime()->UseRealTime()->Unit(benchmark::kMillisecond);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
}
