// varnok_par: computes the par of every level and writes puzzle/par_table.inc.
//
//   varnok_par OUTPUT [--levels FIRST-LAST] [--positions N]
//
// For each level (numbers as the player sees them, 1-75) it starts from the best
// solution known so far (the table compiled in, or the undone scramble when that is
// shorter), hands it to the solver with a budget of N positions, and keeps what the
// solver returns (never longer). A run therefore never makes a par worse; levels outside --levels are
// written as they were. Run by hand, not by the build: the largest boards take long.
#include "puzzle/par.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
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

bool solves(int levelIndex, const std::vector<Move>& moves) {
    LetterGrid grid = levelStart(levelIndex);
    for (const Move& m : moves) applyMove(grid, m);
    return sameLetters(grid, levelGoal(levelIndex));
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
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s OUTPUT [--levels FIRST-LAST] [--positions N]\n", argv[0]);
        return 2;
    }
    int first = 1, last = levelCount;
    SolveBudget budget;
    for (int i = 2; i + 1 < argc; i += 2) {
        const std::string option = argv[i];
        if (option == "--levels" && std::sscanf(argv[i + 1], "%d-%d", &first, &last) == 2) continue;
        if (option == "--positions") {
            budget.positions = std::atoll(argv[i + 1]);
            continue;
        }
        std::fprintf(stderr, "%s: unknown option %s\n", argv[0], argv[i]);
        return 2;
    }
    std::vector<Entry> table;
    for (int i = 0; i < levelCount; ++i) {
        const LevelPar known = levelPar(i);
        Entry entry{known.proven, std::vector<Move>(known.solution.begin(), known.solution.end())};
        if (!solves(i, entry.moves)) entry = Entry{false, {}};
        const std::vector<Move> undone = undoneScramble(i);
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
        if (found.found && solves(i, found.moves) && found.moves.size() <= entry.moves.size())
            entry = Entry{found.optimal, found.moves};
        std::printf("level %d: %zu slides%s (undone scramble %zu; %lld positions, %.1f s)\n", i + 1, entry.moves.size(),
                    entry.proven ? ", proven" : "", undoneScramble(i).size(), static_cast<long long>(found.positions),
                    took.count());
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
