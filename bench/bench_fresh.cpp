// Making a fresh puzzle: the grid from the word list, the scrambles and the solver's
// grading, per size and difficulty over a fixed run of seeds. Reports the median and
// the slowest of the seeds (the budget is on those, not on the mean).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "puzzle/fresh.h"

namespace {

constexpr uint32_t seedsPerRun = 30;

void makePuzzles(benchmark::State& state, ivec2 size, Difficulty difficulty) {
    std::vector<double> times;
    for (auto _ : state) {
        times.clear();
        for (uint32_t seed = 0; seed < seedsPerRun; ++seed) {
            const auto start = std::chrono::steady_clock::now();
            FreshPuzzle puzzle = makeFreshPuzzle(PuzzleId{size, difficulty, seed * 3331 % (maxSeed + 1)});
            times.push_back(
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
            benchmark::DoNotOptimize(puzzle.solution.size());
        }
    }
    std::sort(times.begin(), times.end());
    state.counters["median_ms"] = times[times.size() / 2];
    state.counters["max_ms"] = times.back();
}

const int registered = [] {
    static const char letters[] = "EMH";
    for (ivec2 size : freshSizes)
        for (int d = 0; d < 3; ++d)
            benchmark::RegisterBenchmark(
                ("fresh/" + std::to_string(size.x) + "x" + std::to_string(size.y) + "/" + letters[d]).c_str(),
                makePuzzles, size, static_cast<Difficulty>(d))
                ->Iterations(1)
                ->Unit(benchmark::kMillisecond);
    return 0;
}();

}  // namespace

BENCHMARK_MAIN();
