#include "puzzle/hint.h"

#include <span>
#include <vector>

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
// that is longer than wayBackLimit. Costs the way's length, not the history's.
std::vector<Move> wayBack(Play& play) {
    const Board& board = play.board;
    // Whatever set the history without the rules (a resumed puzzle) is caught up here.
    if (!play.trail.follows(board.current, board.history)) play.trail.reset(board.current, board.history);
    return play.trail.wayBack(board.history, play.solution, wayBackLimit);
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
