/*
 * Builds the line from left to right: what was solved, the moves, the par if known, then marks and
 * streak. A day takes precedence over a fresh ID, and that over a level number.
 */
#include "progress/share.h"

std::string shareLine(const SolveSummary& solve) {
    std::string line = "Varnok ";
    if (solve.day) line += "daily " + formatDate(solve.day->day) + (solve.day->late ? " (late)" : "");
    else if (solve.fresh) line += formatPuzzleId(*solve.fresh);
    else line += "level " + std::to_string(solve.level + 1);
    line += ": " + std::to_string(solve.moves) + (solve.moves == 1 ? " move" : " moves");
    if (solve.par > 0) line += ", par " + std::to_string(solve.par);
    // A level says its moves and par alone.
    if (solve.fresh || solve.day) {
        // A hint rules out the star even at par.
        if (solve.hinted) line += ", hinted";
        else if (solve.par > 0 && solve.moves <= solve.par) line += " \u2605";
    }
    if (solve.day && !solve.day->late) line += ", streak " + std::to_string(solve.streak);
    return line;
}
