#pragma once

#include <chrono>

#include "puzzle/play.h"
#include "puzzle/solver.h"

// The longest a hint searches before it settles for the way back (below).
constexpr std::chrono::milliseconds hintSearchTime{150};

// What a hint does from the board in play. On the known solution from the start,
// or on the path its last search found, the next slide of that path. Elsewhere the
// first slide of a shortest solution the solver finds within `budget`, kept for
// later hints. When it finds none in time, the way back: the undo of the newest
// slide (or of a restart), so that hints lead back to the start and then along
// its known solution. Following hints therefore always ends solved.
struct HintStep {
    enum class Kind { None, Slide, Undo };
    Kind kind = Kind::None;
    Move move;  // Slide: the slide to make
};
HintStep planHint(const SolveBudget& budget);

// Takes the hint planned within hintSearchTime as an ordinary slide or undo, and
// marks the level as helped.
BoardChange hintBoard();
