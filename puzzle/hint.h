#pragma once

#include <chrono>

#include "puzzle/play.h"
#include "puzzle/solver.h"

// A hint's search: some 100 000 positions (about 30 ms of CPU), enough for a short
// answer on every shape; the deadline guards a busy machine.
constexpr int64_t hintPositions = 100'000;
constexpr std::chrono::milliseconds hintSearchTime{150};
SolveBudget hintBudget();

// What a hint does from the board of `play`. On the known solution from the start,
// or on the path its last search found, the next slide of that path. Elsewhere the
// first slide of the shortest solution the solver finds within `budget`, kept for
// later hints. The search is handed the way back (the slides undone, then the known
// solution), so it always has an answer no longer than that, and every later hint
// follows a path that ends solved. Only with no known solution and nothing found
// does a hint undo the newest slide (or restart), leading back to the start.
struct HintStep {
    enum class Kind { None, Slide, Undo };
    Kind kind = Kind::None;
    Move move;  // Slide: the slide to make
};
HintStep planHint(Play& play, const SolveBudget& budget);

// Takes the hint planned within hintBudget() as an ordinary slide or undo, and
// marks the puzzle as helped.
BoardChange hintBoard(Play& play);
