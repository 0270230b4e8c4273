// The solver: from each shape's fixed start, and hint-like solves from boards reached
// by random play. No window, no audio device. Times per solve are wall-clock and
// thread CPU; the machine may be shared, so the CPU figures are the steadier ones.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <random>
#include <string>
#include <vector>

#include "bench/cpu_clock.h"
#include "puzzle/board.h"
#include "puzzle/levels.h"
#include "puzzle/par.h"
#include "puzzle/solver.h"

namespace {

// One level of each shape: 3x3, 4x3, 4x4, 5x4, 6x4, 7x5, 9x6 (rows x columns).
constexpr int shapeLevels[] = {5, 15, 25, 35, 45, 55, 65};

std::string shapeName(int level) {
    const LetterGrid goal = levelGoal(level);
    return std::to_string(goal.rowCount) + "x" + std::to_string(goal.columnCount) + "/level" +
           std::to_string(level + 1);
}

// From the level's start with a budget of `positions`, as the par tool does at a smaller scale.
void solveStart(benchmark::State& state, int level, int64_t positions) {
    Solution solution;
    for (auto _ : state)
        solution = solveBoard(levelGoal(level), levelStart(level), SolveBudget{.positions = positions});
    state.counters["slides"] = static_cast<double>(solution.moves.size());
    state.counters["proven"] = solution.optimal;
    state.counters["positions"] = static_cast<double>(solution.positions);
    state.counters["par"] = levelPar(level).slides;
}

// A hint: 20 boards 5 to 40 random slides from the start, each solved with a hint's
// budget and the way back (the slides undone, then the par) at hand.
void solveLikeAHint(benchmark::State& state, int level) {
    std::vector<double> wall, cpu;
    double slides = 0, proven = 0;
    for (auto _ : state) {
        std::mt19937 random(static_cast<unsigned>(level));
        const LetterGrid goal = levelGoal(level);
        const LevelPar par = levelPar(level);
        for (int sample = 0; sample < 20; ++sample) {
            LetterGrid start = levelStart(level);
            std::vector<Move> back;
            const int walk = 5 + static_cast<int>(random() % 36);
            for (int i = 0; i < walk; ++i) {
                const int line = static_cast<int>(random() % (start.rowCount + start.columnCount));
                const bool row = line < start.rowCount, toward = random() % 2;
                const Move move = row ? Move{ivec2(0, line), toward ? Right : Left}
                                      : Move{ivec2(line - start.rowCount, 0), toward ? Down : Up};
                applyMove(start, move);
                back.insert(back.begin(), inverse(move));
            }
            back.insert(back.end(), par.solution.begin(), par.solution.end());
            const auto began = std::chrono::steady_clock::now();
            const double cpuBegan = threadMilliseconds();
            const Solution solution = solveBoard(goal, start, SolveBudget{.positions = 200000}, back);
            cpu.push_back(threadMilliseconds() - cpuBegan);
            wall.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - began).count());
            if (!solution.found) state.SkipWithError("a hint found no solution");
            slides += static_cast<double>(solution.moves.size());
            proven += solution.optimal;
        }
    }
    auto median = [](std::vector<double> v) {
        std::nth_element(v.begin(), v.begin() + static_cast<long>(v.size() / 2), v.end());
        return v[v.size() / 2];
    };
    state.counters["median_ms"] = median(wall);
    state.counters["worst_ms"] = *std::max_element(wall.begin(), wall.end());
    state.counters["median_cpu_ms"] = median(cpu);
    state.counters["worst_cpu_ms"] = *std::max_element(cpu.begin(), cpu.end());
    state.counters["mean_slides"] = slides / static_cast<double>(wall.size());
    state.counters["proven_share"] = proven / static_cast<double>(wall.size());
}

// Boards 1 to 6 slides from the goal (by random slides, so some are nearer), solved
// with `positions`: answered at once whatever the budget, or not.
void solveNearBoard(benchmark::State& state, int level, int64_t positions) {
    std::vector<double> cpu;
    for (auto _ : state) {
        std::mt19937 random(static_cast<unsigned>(level));
        const LetterGrid goal = levelGoal(level);
        for (int sample = 0; sample < 30; ++sample) {
            LetterGrid start = goal;
            for (int i = 0, walk = 1 + sample % 6; i < walk; ++i) {
                const int line = static_cast<int>(random() % (start.rowCount + start.columnCount));
                const bool row = line < start.rowCount, toward = random() % 2;
                applyMove(start, row ? Move{ivec2(0, line), toward ? Right : Left}
                                     : Move{ivec2(line - start.rowCount, 0), toward ? Down : Up});
            }
            const double began = threadMilliseconds();
            const Solution solution = solveBoard(goal, start, SolveBudget{.positions = positions});
            cpu.push_back(threadMilliseconds() - began);
            if (!solution.optimal) state.SkipWithError("a near board's answer was not proven");
        }
    }
    std::sort(cpu.begin(), cpu.end());
    state.counters["median_cpu_ms"] = cpu[cpu.size() / 2];
    state.counters["worst_cpu_ms"] = cpu.back();
}

const bool registered = [] {
    for (int level : shapeLevels) {
        benchmark::RegisterBenchmark(("SolveStart/" + shapeName(level)).c_str(), solveStart, level, int64_t(1000000))
            ->Unit(benchmark::kMillisecond)
            ->Iterations(1);
        benchmark::RegisterBenchmark(("SolveLikeAHint/" + shapeName(level)).c_str(), solveLikeAHint, level)
            ->Unit(benchmark::kMillisecond)
            ->Iterations(1);
        for (int64_t positions : {int64_t(100'000), int64_t(4'000'000), int64_t(100'000'000)})
            benchmark::RegisterBenchmark(
                ("SolveNearBoard/" + shapeName(level) + "/" + std::to_string(positions)).c_str(), solveNearBoard, level,
                positions)
                ->Unit(benchmark::kMillisecond)
                ->Iterations(1);
    }
    return true;
}();

}  // namespace

BENCHMARK_MAIN();
