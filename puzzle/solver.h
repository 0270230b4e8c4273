#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "puzzle/grid.h"

// How much work one search may do: `positions` counts boards expanded, so the same
// board gets the same answer on every machine, however busy. No clock is read.
struct SolveBudget {
    int64_t positions = 4'000'000;
    // For proofs of long solutions (the par tool), which every caller that wants an
    // answer in time leaves as they are: the boards tabled round the goal (0: one for
    // every 16 positions; each takes 32 to 64 bytes), and whether to look for a quick
    // answer before the proof (it costs a quarter of the budget and much memory, and a
    // proof that runs to its end finds the shortest solution anyway).
    int64_t goalTable = 0;
    bool quickAnswer = true;
    // One more layer past the table, each board kept as a single 64-bit key (8 bytes
    // instead of 32 to 64), for the proofs the full table would not fit in memory for.
    bool outerLayer = false;
};

struct Solution {
    bool found = false;    // `moves` carry the board to its goal
    bool optimal = false;  // and no shorter run of slides does
    std::vector<Move> moves;
    int64_t positions = 0;  // boards the search expanded, for the budget
    int atLeast = 0;        // no run of fewer slides solves the board (proven: the moves' count)
};

namespace solving {
struct Search;
}

// The solver's tables, kept from one search to the next: a caller that searches again
// and again (the hint, a puzzle's grading) hands the same one to each, and spares
// allocating and first touching the tables every time. The answers are the same.
class SolverMemory {
public:
    SolverMemory();
    ~SolverMemory();
    SolverMemory(SolverMemory&&) noexcept;
    SolverMemory& operator=(SolverMemory&&) noexcept;

private:
    friend Solution solveBoard(const LetterGrid&, const LetterGrid&, const SolveBudget&, std::span<const Move>,
                               SolverMemory*);
    std::unique_ptr<solving::Search> search;
};

// Slides that turn `current` into `goal`, two grids of the same size. Equal letters,
// blanks among them, are interchangeable: any arrangement whose letters equal the
// goal's is solved. A short solution is found first; what is left of the budget then
// goes to proving it shortest or finding a shorter one. Not found: the budget ran out
// first, or the letters cannot be arranged into the goal at all.
//
// `known`, when given, is a solution already at hand (the undo path and the level's
// par, a puzzle's scramble undone): the answer is never longer, and on the large
// boards, where the search alone may take long to find anything, it is the fallback.
//
// A hint wants an answer within a frame or few: a budget of some 100 000 positions.
// The par tool gives tens of millions. The same board and budget give the same
// answer every time. `known` is first cut where it comes back to a board it passed
// (withoutDetours), in time linear in its length. Boards of up to 64 cells are
// searched (the game's largest has 54); larger ones get none. An answer that fails
// the final check of its letters is a fault of the search: it throws std::logic_error
// rather than pass for a board without answer.
Solution solveBoard(const LetterGrid& goal, const LetterGrid& current, const SolveBudget& budget = {},
                    std::span<const Move> known = {}, SolverMemory* memory = nullptr);
