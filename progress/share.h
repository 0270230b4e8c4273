#pragma once

#include <chrono>
#include <optional>
#include <string>

#include "puzzle/fresh.h"

// One solve as a player shares it: what was solved and how it went.
struct SolveSummary {
    int level = -1;                 // a catalogue level's index, or -1
    std::optional<PuzzleId> fresh;  // a fresh puzzle's ID
    std::optional<DailyDay> day;    // set for a puzzle of the day
    int moves = 0;
    int par = 0;  // 0 when none is known
    bool hinted = false;
    int streak = 0;  // the current streak, for a puzzle of the day played on its day
};

// The one line of plain text a solve is shared as, UTF-8, e.g.
//   "Varnok daily 2026-12-14: 8 moves, par 8 ★, streak 3"
//   "Varnok 4x4-M-52458: 12 moves, par 10, hinted"
//   "Varnok level 61: 90 moves, par 84"
// A puzzle of the day or a fresh puzzle earns the star at or under par without a hint.
// A past day played late says so, without a streak: it does not count in one.
std::string shareLine(const SolveSummary& solve);
