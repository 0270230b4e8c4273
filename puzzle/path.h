#pragma once

#include <limits>
#include <span>
#include <vector>

#include "puzzle/grid.h"

// `path` from `from` with every detour left out: where it comes back to a board it
// passed (the same letters, whichever tiles hold them), the slides between are cut,
// so no board is passed twice. Linear in the path's length, whatever its loops
// (a hint hands the solver histories of millions of slides). Nothing is returned
// when what is left is longer than `limit`, or a slide is off the board.
std::vector<Move> withoutDetours(const LetterGrid& from, std::span<const Move> path,
                                 size_t limit = std::numeric_limits<size_t>::max());
