// Work that needs no window: setting up a level (with its scramble) and the save file.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <random>
#include <string>

#include "bench/bench_common.h"
#include "bench/cpu_clock.h"
#include "game/puzzleinplay.h"
#include "progress/savefile.h"
#include "puzzle/board.h"
#include "puzzle/fresh.h"
#include "puzzle/hint.h"
#include "puzzle/levels.h"
#include "puzzle/play.h"
#include "tests/harness/game_folder.h"

namespace {

// The puzzle in play for these cases.
PuzzleInPlay inPlay;

constexpr int historyMoves = 10000;

std::string shapeName(int level) {
    LetterGrid layout = levelGoal(level);
    return std::to_string(layout.rowCount) + "x" + std::to_string(layout.columnCount) + "/level" +
           std::to_string(level + 1);
}

// A fresh visit: parse the level string, scramble the start position, place the tiles.
void setUpFreshLevel(benchmark::State& state, int level) {
    progress = ProgressRecord();
    for (auto _ : state) {
        inPlay.openLevel(level);
        benchmark::DoNotOptimize(inPlay.board().current);
    }
}

// A return to an unfinished level: the stored board and its history (133 slides) are copied in.
void setUpResumedLevel(benchmark::State& state) {
    progress = recordWithHistories(historyMoves);
    for (auto _ : state) {
        inPlay.openLevel(60);
        benchmark::DoNotOptimize(inPlay.board().history.size());
    }
    state.counters["moves"] = static_cast<double>(inPlay.board().history.size());
}

void serialize(benchmark::State& state) {
    ProgressRecord record = recordWithHistories(historyMoves);
    size_t bytes = 0;
    for (auto _ : state) bytes = serializeProgress(record).size();
    state.counters["file_bytes"] = static_cast<double>(bytes);
}

void parse(benchmark::State& state) {
    std::vector<unsigned char> bytes = serializeProgress(recordWithHistories(historyMoves));
    ProgressRecord record;
    for (auto _ : state) {
        std::string reset = parseProgress(bytes, record);
        if (!reset.empty()) state.SkipWithError(("the record did not read back: " + reset).c_str());
    }
}

// The whole write: serialise, write a temporary file, fsync, rename over the old
// one, fsync the folder. A few slides a level is the size stored while playing.
void save(benchmark::State& state, int moves) {
    GameFolder folder;
    progress = recordWithHistories(moves);
    for (auto _ : state) saveProgress();
    std::ifstream written(saveFileName, std::ios::binary | std::ios::ate);
    state.counters["file_bytes"] = static_cast<double>(written.tellg());
}

// The whole read: open, read every byte, check and take every level.
void load(benchmark::State& state) {
    GameFolder folder;
    progress = recordWithHistories(historyMoves);
    saveProgress();
    for (auto _ : state) {
        progress = ProgressRecord();
        loadProgress();
    }
    size_t moves = 0;
    for (const MoveHistory& history : progress.histories) moves += history.size();
    if (moves != historyMoves) state.SkipWithError("the saved histories did not load back whole");
    state.counters["moves"] = static_cast<double>(moves);
}

// Times one planned hint, wall clock and this thread's CPU; counts an undo.
struct HintTimes {
    std::vector<double> wall, cpu;
    int undone = 0;

    void time() {
        const auto start = std::chrono::steady_clock::now();
        const double cpuStart = threadMilliseconds();
        const HintStep step = planHint(inPlay.play(), hintBudget);
        cpu.push_back(threadMilliseconds() - cpuStart);
        wall.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
        undone += step.kind == HintStep::Kind::Undo;
    }

    void report(benchmark::State& state) {
        std::sort(wall.begin(), wall.end());
        std::sort(cpu.begin(), cpu.end());
        state.counters["median_ms"] = wall[wall.size() / 2];
        state.counters["worst_ms"] = wall.back();
        state.counters["median_cpu_ms"] = cpu[cpu.size() / 2];
        state.counters["worst_cpu_ms"] = cpu.back();
        state.counters["way_back"] = undone;
        state.counters["positions"] = static_cast<double>(wall.size());
    }
};

Move randomSlide(std::mt19937& random) {
    return {ivec2(static_cast<int>(random() % inPlay.board().current.columnCount),
                  static_cast<int>(random() % inPlay.board().current.rowCount)),
            static_cast<Direction>(random() % 4)};
}

// A hint as the player asks for it, from positions reached by random play: the level
// started fresh, then 1 to 40 random slides. Each position is timed once, with the
// game's own budget; the median and the worst over them are the figures that
// matter (a hint that found nothing and undid the newest slide is counted).
void hintLatency(benchmark::State& state, int level) {
    constexpr int positions = 40;
    std::mt19937 random(1000 + level);
    HintTimes times;
    for (auto _ : state) {
        for (int p = 0; p < positions; ++p) {
            progress = ProgressRecord();
            inPlay.openLevel(level);
            const int slides = 1 + static_cast<int>(random() % 40);
            for (int k = 0; k < slides; ++k) inPlay.play().slide(randomSlide(random));
            times.time();
        }
    }
    times.report(state);
}

// The first hint after a long history: `moves` slides, random ones and slides undone
// by hand at once (back and forth), on a fresh puzzle (`id`) or a level. Each of a few
// histories is timed once.
void hintAfterLongHistory(benchmark::State& state, const char* id, int level, int moves) {
    constexpr int histories = 5;
    std::mt19937 random(77);
    HintTimes times;
    for (auto _ : state) {
        for (int h = 0; h < histories; ++h) {
            if (id) {
                inPlay.openFresh(*parsePuzzleId(id), std::nullopt);
            } else {
                progress = ProgressRecord();
                inPlay.openLevel(level);
            }
            while (inPlay.play().moveCount() < moves) {
                const Move move = randomSlide(random);
                inPlay.play().slide(move);
                if (random() % 2) inPlay.play().slide(inverse(move));
            }
            times.time();
        }
    }
    times.report(state);
    state.counters["moves"] = moves;
}

}  // namespace

int main(int argc, char** argv) {
    silenceGameOutput();
    for (int level : firstLevelOfEachShape())
        benchmark::RegisterBenchmark(("SetUpLevel/fresh/" + shapeName(level)).c_str(), setUpFreshLevel, level);
    benchmark::RegisterBenchmark("SetUpLevel/resumed/9x6/level61", setUpResumedLevel);
    for (int level : firstLevelOfEachShape())
        benchmark::RegisterBenchmark(("Hint/randomPlay/" + shapeName(level)).c_str(), hintLatency, level)
            ->Iterations(1)
            ->Unit(benchmark::kMillisecond);
    for (const char* id : {"3x3-M-90846", "6x9-M-99999"})
        benchmark::RegisterBenchmark((std::string("Hint/freshHistory/100000moves/") + id).c_str(), hintAfterLongHistory,
                                     id, 0, 100'000)
            ->Iterations(1)
            ->Unit(benchmark::kMillisecond);
    for (int level : {10, 60})
        benchmark::RegisterBenchmark(("Hint/levelHistory/1000000moves/" + shapeName(level)).c_str(),
                                     hintAfterLongHistory, nullptr, level, 1'000'000)
            ->Iterations(1)
            ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("SaveFile/serialize/10000moves", serialize);
    benchmark::RegisterBenchmark("SaveFile/parse/10000moves", parse);
    for (int moves : {75, historyMoves})
        benchmark::RegisterBenchmark(("SaveFile/saveProgress/" + std::to_string(moves) + "moves").c_str(), save, moves)
            ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("SaveFile/loadProgress/10000moves", load)->Unit(benchmark::kMillisecond);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
}
