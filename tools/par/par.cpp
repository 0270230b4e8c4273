// varnok_par: computes the par of every level and writes puzzle/par_table.inc.
//
//   varnok_par OUTPUT [--levels FIRST-LAST] [--positions N] [--table BOARDS] [--no-quick] [--outer]
//
// For each level (numbers as the player sees them, 1-75) it starts from the best
// solution known so far (the table compiled in, or the undone scramble when that is
// shorter), hands it to the solver with a budget of N positions, and keeps what the
// solver returns (never longer). Every solution is cut at the first board it solves and
// loses any detour back to a board it left, so following it takes exactly par slides. A run therefore never makes a par
// worse; levels outside --levels are written as they were, cut the same way (--levels 1-0 only does that). Run by hand,
// not by the build: the largest boards take long. --table sets how many boards are tabled round the goal (one per 16
// positions unless given), --no-quick skips the quick answer before the proof and --outer adds one more layer
// kept as keys alone: for the long proofs, see docs/solver.md.
#include "puzzle/par.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "puzzle/board.h"
#include "puzzle/levels.h"
#include "puzzle/solver.h"

namespace {

bool parallel(const Move& a, const Move& b) { return movesRow(a.direction) == movesRow(b.direction); }
int line(const Move& m) { return movesRow(m.direction) ? m.cell.y : m.cell.x; }

// The scramble played backwards, with every slide that a later one undoes taken out
// (slides of other parallel lines between them commute and do not stand in the way).
std::vector<Move> undoneScramble(int levelIndex) {
    LetterGrid grid = levelGoal(levelIndex);
    const std::vector<Move> scramble = scrambleGrid(grid, scrambleSteps(levelIndex));
    std::vector<Move> kept;
    for (auto it = scramble.rbegin(); it != scramble.rend(); ++it) {
        const Move undo = inverse(*it);
        size_t k = kept.size();
        while (k > 0 && parallel(kept[k - 1], undo) && line(kept[k - 1]) != line(undo)) --k;
        if (k > 0 && parallel(kept[k - 1], undo) && line(kept[k - 1]) == line(undo) &&
            kept[k - 1].direction != undo.direction) {
            kept.erase(kept.begin() + static_cast<long>(k) - 1);
            continue;
        }
        kept.push_back(undo);
    }
    return kept;
}

std::string slidesText(const std::vector<Move>& moves) {
    static const char letters[] = "UDLR";
    std::string text;
    for (const Move& m : moves) {
        if (!text.empty()) text += ' ';
        text += letters[m.direction];
        text += static_cast<char>('0' + line(m));
    }
    return text;
}

// The slides up to the first board that is solved, with every stretch that comes back
// to a board it left taken out (a slide of a line of equal letters changes nothing);
// none when the board is never solved. Anything longer would set a par the player can
// beat by following the par's own solution, or solve the level before its last slide.
std::optional<std::vector<Move>> direct(int levelIndex, std::span<const Move> moves) {
    const auto key = [](const LetterGrid& grid) {
        std::string text;
        for (int r = 0; r < grid.rowCount; ++r) text.append(grid.cells[r], static_cast<size_t>(grid.columnCount));
        return text;
    };
    LetterGrid grid = levelStart(levelIndex);
    std::vector<Move> kept;
    std::map<std::string, size_t> passed{{key(grid), 0}};  // board -> slides kept to it
    for (const Move& move : moves) {
        if (sameLetters(grid, levelGoal(levelIndex))) break;
        applyMove(grid, move);
        kept.push_back(move);
        const auto [again, first] = passed.emplace(key(grid), kept.size());
        if (!first) {
            kept.resize(again->second);
            std::erase_if(passed, [&](const auto& entry) { return entry.second > kept.size(); });
        }
    }
    if (!sameLetters(grid, levelGoal(levelIndex))) return std::nullopt;
    return kept;
}

struct Entry {
    bool proven;
    std::vector<Move> moves;
};

bool write(const char* path, const std::vector<Entry>& table) {
    std::ofstream out(path);
    out << "// Written by varnok_par (tools/par/par.cpp); regenerate rather than edit.\n"
           "// One row a level: whether the par is proven shortest, and its slides.\n";
    for (size_t i = 0; i < table.size(); ++i)
        out << "{" << (table[i].proven ? "true" : "false") << ", \"" << slidesText(table[i].moves) << "\"},  // level "
            << i + 1 << ", " << table[i].moves.size() << "\n";
    return static_cast<bool>(out.flush());
}

}  // namespace

int main(int argc, char** argv) {
    // An option where the output belongs (--help) would otherwise name the file written.
    if (argc < 2 || argv[1][0] == '-') {
        std::fprintf(stderr,
                     "usage: %s OUTPUT [--levels FIRST-LAST] [--positions N] [--table BOARDS] [--no-quick] [--outer]\n",
                     argv[0]);
        return 2;
    }
    int first = 1, last = levelCount;
    SolveBudget budget;
    for (int i = 2; i < argc; ++i) {
        const std::string option = argv[i];
        const char* value = i + 1 < argc ? argv[i + 1] : nullptr;
        if (option == "--no-quick") {
            budget.quickAnswer = false;
            continue;
        }
        if (option == "--outer") {
            budget.outerLayer = true;
            continue;
        }
        if (value && option == "--levels" && std::sscanf(value, "%d-%d", &first, &last) == 2) {
            ++i;
            continue;
        }
        if (value && (option == "--positions" || option == "--table")) {
            (option == "--table" ? budget.goalTable : budget.positions) = std::atoll(value);
            ++i;
            continue;
        }
        std::fprintf(stderr, "%s: unknown option %s\n", argv[0], argv[i]);
        return 2;
    }
    std::vector<Entry> table;
    for (int i = 0; i < levelCount; ++i) {
        const LevelPar known = levelPar(i);
        Entry entry{false, {}};
        if (const auto cut = direct(i, known.solution))
            entry = Entry{known.proven && cut->size() == known.solution.size(), *cut};
        const std::vector<Move> undone = direct(i, undoneScramble(i)).value();
        if (entry.moves.empty() || undone.size() < entry.moves.size()) entry = Entry{false, undone};
        table.push_back(entry);
    }
    // The table is written after every level, so a run stopped early keeps what it found.
    for (int i = first - 1; i < last && i < levelCount; ++i) {
        Entry& entry = table[static_cast<size_t>(i)];
        if (entry.proven) continue;
        const auto began = std::chrono::steady_clock::now();
        const Solution found = solveBoard(levelGoal(i), levelStart(i), budget, entry.moves);
        const std::chrono::duration<double> took = std::chrono::steady_clock::now() - began;
        const auto cut = found.found ? direct(i, found.moves) : std::nullopt;
        if (cut && cut->size() <= entry.moves.size())
            entry = Entry{found.optimal && cut->size() == found.moves.size(), *cut};
        const std::string standing = entry.proven ? ", proven" : ", at least " + std::to_string(found.atLeast);
        std::printf("level %d: %zu slides%s (undone scramble %zu; %lld positions, %.1f s)\n", i + 1, entry.moves.size(),
                    standing.c_str(), direct(i, undoneScramble(i)).value().size(),
                    static_cast<long long>(found.positions), took.count());
        std::fflush(stdout);
        if (!write(argv[1], table)) {
            std::fprintf(stderr, "%s: cannot write %s\n", argv[0], argv[1]);
            return 1;
        }
    }
    if (!write(argv[1], table)) {
        std::fprintf(stderr, "%s: cannot write %s\n", argv[0], argv[1]);
        return 1;
    }
    return 0;
}
