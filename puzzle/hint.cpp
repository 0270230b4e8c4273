#include "puzzle/hint.h"

#include <span>
#include <vector>

#include "puzzle/path.h"

namespace {

// The slide that continues `path` from the board in play, if the board stands on it.
// A path may pass the same letters twice (equal letters change places): the last
// time counts, so that following it always gets on.
bool nextOnPath(const LetterGrid& board, const LetterGrid& from, std::span<const Move> path, Move& next) {
    LetterGrid at = from;
    bool on = false;
    for (const Move& move : path) {
        if (sameLetters(at, board)) {
            next = move;
            on = true;
        }
        applyMove(at, move);
    }
    return on;
}

// From the board in play to the goal without a search: the slides undone, newest
// first, then the known solution from the start, with every detour cut; nothing when
// that is longer than wayBackLimit.
std::vector<Move> wayBack(const Play& play) {
    const Board& board = play.board;
    std::vector<Move> path;
    path.reserve(board.history.size() + play.solution.size());
    for (auto move = board.history.rbegin(); move != board.history.rend(); ++move) path.push_back(inverse(*move));
    path.insert(path.end(), play.solution.begin(), play.solution.end());
    return withoutDetours(board.current, path, wayBackLimit);
}

}  // namespace

HintStep planHint(Play& play, const SolveBudget& budget) {
    const Board& board = play.board;
    Move next;
    if (nextOnPath(board.current, play.start, play.solution, next) ||
        nextOnPath(board.current, play.foundFrom, play.found, next))
        return {HintStep::Kind::Slide, next};
    Solution solution = solveBoard(board.goal, board.current, budget, wayBack(play), &play.hintMemory);
    if (solution.found && !solution.moves.empty()) {
        play.foundFrom = board.current;
        play.found = std::move(solution.moves);
        return {HintStep::Kind::Slide, play.found.front()};
    }
    if (play.canUndo()) return {HintStep::Kind::Undo, Move{}};
    return {};
}

BoardChange hintBoard(Play& play) {
    HintStep step = planHint(play, hintBudget);
    BoardChange change;
    if (step.kind == HintStep::Kind::Slide) change = play.slide(step.move);
    else if (step.kind == HintStep::Kind::Undo) change = play.undo();
    if (change.kind != BoardChange::Kind::None) play.helped = true;
    return change;
}
