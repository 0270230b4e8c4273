#pragma once

#include "puzzle/play.h"
#include "puzzle/solver.h"

// A hint's search: some 100 000 positions, enough for a short answer on every shape.
// Bounded by positions alone, never by the clock: a busy machine takes longer over
// the same answer, it does not get a worse one.
constexpr int64_t hintPositions = 100'000;
constexpr SolveBudget hintBudget{.positions = hintPositions};

// The longest way back a hint hands the search once its detours are cut. A longer
// one is no hint: the search alone leads, and where it finds nothing, undo does.
constexpr size_t wayBackLimit = 4096;

// What a hint does from the board of `play`. On the known solution from the start,
// or on the path its last search found, the next slide of that path. Elsewhere the
// first slide of the shortest solution the solver finds within `budget`, kept for
// later hints. The search is handed the way back (the slides undone, then the known
// solution, with its detours cut), so it always has an answer no longer than that
// where it is within wayBackLimit, and every later hint follows a path that ends
// solved. Only with no known solution and nothing found does a hint undo the newest
// slide (or restart), leading back to the start.
struct HintStep {
    enum class Kind { None, Slide, Undo };
    Kind kind = Kind::None;
    Move move;  // Slide: the slide to make
};
HintStep planHint(Play& play, const SolveBudget& budget);

// Takes the hint planned within hintBudget as an ordinary slide or undo, and marks
// the puzzle as helped.
BoardChange hintBoard(Play& play);
