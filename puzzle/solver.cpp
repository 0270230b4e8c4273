#include "puzzle/solver.h"

#include <algorithm>
#include <string>
#include <unordered_map>

namespace {

std::string key(const LetterGrid& grid) {
    std::string out;
    for (int r = 0; r < grid.rowCount; ++r) out.append(grid.cells[r], grid.columnCount);
    return out;
}

std::vector<Move> allMoves(const LetterGrid& grid) {
    std::vector<Move> moves;
    for (int r = 0; r < grid.rowCount; ++r)
        for (Direction d : {Left, Right}) moves.push_back(Move{ivec2(0, r), d});
    for (int c = 0; c < grid.columnCount; ++c)
        for (Direction d : {Up, Down}) moves.push_back(Move{ivec2(c, 0), d});
    return moves;
}

}  // namespace

Solution solveBoard(const LetterGrid& goal, const LetterGrid& current, const SolveBudget& budget) {
    Solution solution;
    // Breadth first from the start; each board remembers the slide that reached it.
    struct Reached {
        std::string parent;
        Move move;
    };
    std::unordered_map<std::string, Reached> seen;
    std::vector<LetterGrid> layer{current};
    const std::string goalKey = key(goal);
    seen.emplace(key(current), Reached{});
    const std::vector<Move> moves = allMoves(current);
    int64_t expanded = 0;
    std::string found = key(current) == goalKey ? goalKey : std::string();
    while (found.empty() && !layer.empty()) {
        std::vector<LetterGrid> next;
        for (const LetterGrid& grid : layer) {
            if (++expanded > budget.positions || std::chrono::steady_clock::now() > budget.deadline) return solution;
            const std::string parent = key(grid);
            for (const Move& move : moves) {
                LetterGrid child = grid;
                applyMove(child, move);
                std::string childKey = key(child);
                if (!seen.emplace(childKey, Reached{parent, move}).second) continue;
                if (childKey == goalKey) found = childKey;
                next.push_back(child);
            }
            if (!found.empty()) break;
        }
        layer = std::move(next);
    }
    if (found.empty()) return solution;
    for (std::string at = found; at != key(current); at = seen[at].parent) solution.moves.push_back(seen[at].move);
    std::reverse(solution.moves.begin(), solution.moves.end());
    solution.found = solution.optimal = true;
    return solution;
}
