#include "puzzle/solver.h"

#include <algorithm>
#include <array>
#include <memory>
#include <stdexcept>

#include "puzzle/path.h"
#include "puzzle/search.h"

// How the search works, and why, is told in docs/solver.md. In short: a table of
// every board within a few slides of the goal (built breadth first from it, with a
// short search from the start after each layer), a beam search that finds a short
// solution quickly, and IDA* with an admissible bound that proves one shortest or
// finds a shorter one. Here: the set-up and the order of the stages.

namespace {

using namespace solving;

Move moveOf(const Shape& shape, Slide s) {
    const int line = s >> 1;
    if (shape.isRow(line)) return Move{ivec2(0, line), (s & 1) ? Right : Left};
    return Move{ivec2(line - shape.rows, 0), (s & 1) ? Down : Up};
}

// Equal letters in any order: what the goal has, the board has.
bool sameLetterCounts(const LetterGrid& a, const LetterGrid& b) {
    std::array<int, 256> count{};
    for (int r = 0; r < a.rowCount; ++r)
        for (int c = 0; c < a.columnCount; ++c) {
            ++count[static_cast<unsigned char>(a.cells[r][c])];
            --count[static_cast<unsigned char>(b.cells[r][c])];
        }
    return std::all_of(count.begin(), count.end(), [](int n) { return n == 0; });
}

// With every letter different and every line of odd length, each slide is an even
// permutation, so a board an odd permutation away from the goal cannot be solved.
bool unreachableByParity(const Shape& shape, const Cells& start) {
    if (shape.rows % 2 == 0 || shape.columns % 2 == 0 || shape.letters < shape.cells) return false;
    int where[cellLimit];
    for (int i = 0; i < shape.cells; ++i) where[shape.goal[i]] = i;
    bool seen[cellLimit] = {};
    int cycles = 0;
    for (int i = 0; i < shape.cells; ++i) {
        if (seen[i]) continue;
        ++cycles;
        for (int j = i; !seen[j]; j = where[start[j]]) seen[j] = true;
    }
    return (shape.cells - cycles) % 2 != 0;
}

}  // namespace

SolverMemory::SolverMemory() = default;
SolverMemory::~SolverMemory() = default;
SolverMemory::SolverMemory(SolverMemory&&) noexcept = default;
SolverMemory& SolverMemory::operator=(SolverMemory&&) noexcept = default;

Solution solveBoard(const LetterGrid& goal, const LetterGrid& current, const SolveBudget& budget,
                    std::span<const Move> known, SolverMemory* memory) {
    Solution solution;
    if (goal.rowCount != current.rowCount || goal.columnCount != current.columnCount) return solution;
    if (goal.rowCount < 1 || goal.columnCount < 1 || goal.rowCount * goal.columnCount > cellLimit) return solution;
    if (!sameLetterCounts(goal, current)) return solution;

    SolverMemory own;
    if (!memory) memory = &own;
    if (memory->search) memory->search->reset();
    else memory->search = std::make_unique<Search>();
    Search* search = memory->search.get();
    search->budget = budget;
    Shape& shape = search->shape;
    shape.rows = goal.rowCount;
    shape.columns = goal.columnCount;
    shape.cells = shape.rows * shape.columns;
    shape.lines = shape.rows + shape.columns;
    std::array<int, 256> code;
    code.fill(-1);
    Cells start{};
    for (int i = 0; i < shape.cells; ++i) {
        const int r = i / shape.columns, c = i % shape.columns;
        auto letter = [&](char ch) {
            int& k = code[static_cast<unsigned char>(ch)];
            if (k < 0) k = shape.letters++;
            return static_cast<uint8_t>(k);
        };
        shape.goal[i] = letter(goal.cells[r][c]);
        start[i] = letter(current.cells[r][c]);
        shape.linesOf[i] = {static_cast<uint8_t>(r), static_cast<uint8_t>(shape.rows + c)};
        shape.lineCells[r][c] = static_cast<uint8_t>(i);
        shape.lineCells[shape.rows + c][r] = static_cast<uint8_t>(i);
    }
    if (shape.letters > letterLimit || shape.lines * shape.letters > tallyLimit) return solution;
    for (int i = 0; i < shape.cells; ++i)
        for (int line : shape.linesOf[i]) ++shape.goalCount[line * shape.letters + shape.goal[i]];
    for (int i = 0; i < shape.cells; ++i)
        for (int l = 0; l < shape.letters; ++l) {
            int nearest = 255;
            for (int j = 0; j < shape.cells; ++j) {
                if (shape.goal[j] != l) continue;
                const int dr = std::abs(i / shape.columns - j / shape.columns);
                const int dc = std::abs(i % shape.columns - j % shape.columns);
                nearest = std::min(nearest, std::min(dr, shape.rows - dr) + std::min(dc, shape.columns - dc));
            }
            shape.reach[i][l] = static_cast<uint8_t>(nearest);
        }
    for (int line = 0; line < shape.lines; ++line)
        shape.lineLength[line] = static_cast<uint8_t>(shape.isRow(line) ? shape.columns : shape.rows);
    // Keys from a fixed seed: the same board gives the same search, run after run.
    uint64_t seed = 0x9e3779b97f4a7c15u;
    auto nextKey = [&seed] {
        seed += 0x9e3779b97f4a7c15u;
        uint64_t z = seed;
        z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9u;
        z = (z ^ (z >> 27)) * 0x94d049bb133111ebu;
        return z ^ (z >> 31);
    };
    for (int i = 0; i < shape.cells; ++i)
        for (int l = 0; l < shape.letters; ++l) shape.key[i][l] = Keys{nextKey(), nextKey()};
    if (unreachableByParity(shape, start)) return solution;

    Position position;
    position.setUp(shape, start);
    // The table round the goal holds up to one board for every 16 positions of the
    // budget (measured: larger tables cost more to build than they save the proof on
    // the boards up to 6x4); it answers near boards outright and raises the bound of
    // every other board past its depth.
    const int64_t tabled = budget.goalTable > 0 ? budget.goalTable : budget.positions / 16;
    const size_t entryLimit = static_cast<size_t>(std::clamp<int64_t>(tabled, 1, int64_t(1) << 30));
    // Probes are quick answers: a proof alone (the par tool's) goes without. A table
    // that filled up before a probe answered leaves a last probe, of what the probes
    // have left, before the beams: a board a few slides past the table is still
    // answered at once, and a far one keeps most of the budget.
    if (budget.quickAnswer) search->probeAllowance = budget.positions / 8;
    if (search->buildNear(entryLimit, position) ||
        (!search->whole && !search->stopped && search->probe(position, search->probeAllowance))) {
        solution.optimal = true;
    } else if (search->near.find(position.keys) >= 0) {
        search->offer(search->descend(position));
        solution.optimal = true;
    } else if (search->whole) {
        return solution;  // the goal cannot be reached from this board
    } else {
        search->follow(position, withoutDetours(current, known));
        // Quick answers first, wider beams while a quarter of the budget lasts.
        const int64_t beamsEnd = search->work + budget.positions / 4;
        for (size_t width = 16; budget.quickAnswer && !search->stopped && search->work < beamsEnd; width *= 4) {
            if (!search->beam(position, width)) break;
            if (search->haveBest && static_cast<int>(search->best.size()) <= search->lowerBound(position)) break;
        }
        solution.optimal = search->prove(position);
    }
    solution.positions = search->work;
    solution.atLeast = std::max(search->atLeast, search->lowerBound(position));
    if (!search->haveBest) return solution;
    if (solution.optimal) solution.atLeast = static_cast<int>(search->best.size());
    LetterGrid check = current;
    for (Slide s : search->best) {
        solution.moves.push_back(moveOf(shape, s));
        applyMove(check, solution.moves.back());
    }
    // Every answer is slides the search made itself, checked here letter by letter: one
    // that does not solve the board is a fault of the search, not a board without answer.
    if (!sameLetters(check, goal)) throw std::logic_error("the solver's answer does not solve the board");
    solution.found = true;
    return solution;
}
