#include "progress/share.h"

std::string shareLine(const SolveSummary& solve) {
    std::string line = "Varnok ";
    if (solve.day) line += "daily " + formatDate(*solve.day);
    else if (solve.fresh) line += formatPuzzleId(*solve.fresh);
    else line += "level " + std::to_string(solve.level + 1);
    line += ": " + std::to_string(solve.moves) + (solve.moves == 1 ? " move" : " moves");
    if (solve.par > 0) line += ", par " + std::to_string(solve.par);
    // A level says its moves and par alone.
    if (solve.fresh || solve.day) {
        if (solve.hinted) line += ", hinted";
        else if (solve.par > 0 && solve.moves <= solve.par) line += " \u2605";
    }
    if (solve.day) line += ", streak " + std::to_string(solve.streak);
    return line;
}

std::string untilNextDay(std::chrono::system_clock::time_point now) {
    using namespace std::chrono;
    const auto left = duration_cast<minutes>(floor<days>(now) + days(1) - now);
    return std::to_string(left.count() / 60) + "h " + std::to_string(left.count() % 60) + "m";
}
