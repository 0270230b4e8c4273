// Work that needs no window: setting up a level (with its scramble) and the save file.
#include <benchmark/benchmark.h>

#include <fstream>
#include <string>

#include "bench/bench_common.h"
#include "game/assets.h"
#include "game/level.h"
#include "progress/savefile.h"
#include "puzzle/board.h"
#include "puzzle/levels.h"
#include "tests/harness/game_folder.h"

namespace {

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
        prepareLevel(level);
        benchmark::DoNotOptimize(board.current);
    }
}

// A return to an unfinished level: the stored board and its history (133 slides) are copied in.
void setUpResumedLevel(benchmark::State& state) {
    progress = recordWithHistories(historyMoves);
    for (auto _ : state) {
        prepareLevel(60);
        benchmark::DoNotOptimize(board.history.size());
    }
    state.counters["moves"] = static_cast<double>(board.history.size());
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

}  // namespace

int main(int argc, char** argv) {
    silenceGameOutput();
    for (int level : firstLevelOfEachShape())
        benchmark::RegisterBenchmark(("SetUpLevel/fresh/" + shapeName(level)).c_str(), setUpFreshLevel, level);
    benchmark::RegisterBenchmark("SetUpLevel/resumed/9x6/level61", setUpResumedLevel);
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
