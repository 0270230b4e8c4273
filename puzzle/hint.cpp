#include "puzzle/hint.h"

#include <span>

namespace {

// The slide that continues `path` from the board in play, if the board stands on it.
bool nextOnPath(const LetterGrid& from, std::span<const Move> path, Move& next) {
    LetterGrid at = from;
    for (const Move& move : path) {
        if (sameLetters(at, board.current)) {
            next = move;
            return true;
        }
        applyMove(at, move);
    }
    return false;
}

}  // namespace

HintStep planHint(const SolveBudget& budget) {
    Move next;
    if (nextOnPath(play.start, play.solution, next) || nextOnPath(play.foundFrom, play.found, next))
        return {HintStep::Kind::Slide, next};
    Solution solution = solveBoard(board.goal, board.current, budget);
    if (solution.found && !solution.moves.empty()) {
        play.foundFrom = board.current;
        play.found = std::move(solution.moves);
        return {HintStep::Kind::Slide, play.found.front()};
    }
    if (canUndo()) return {HintStep::Kind::Undo, Move{}};
    return {};
}

BoardChange hintBoard() {
    HintStep step = planHint(SolveBudget{.deadline = std::chrono::steady_clock::now() + hintSearchTime});
    BoardChange change;
    if (step.kind == HintStep::Kind::Slide) change = slideBoard(step.move);
    else if (step.kind == HintStep::Kind::Undo) change = undoBoard();
    if (change.kind != BoardChange::Kind::None) play.helped = true;
    return change;
}
