#include "puzzle/play.h"

#include <utility>

Play play;

namespace {

// Only the cells in use are written: the rest keep what an earlier level left there,
// as the save file stores all of them as they lie.
void copyCellsInUse(const LetterGrid& from, LetterGrid& to) {
    to.rowCount = from.rowCount;
    to.columnCount = from.columnCount;
    for (int r = 0; r < from.rowCount; ++r)
        for (int c = 0; c < from.columnCount; ++c) to.cells[r][c] = from.cells[r][c];
}

BoardChange turnLine(BoardChange::Kind kind, const Move& line) {
    BoardChange change{kind, line, board.current};
    applyMove(board.current, line);
    return change;
}

BoardChange restartKeepingRedo() {
    if (board.history.empty() && sameLetters(board.current, play.start)) return {};
    BoardChange change{BoardChange::Kind::Jump, Move{}, board.current};
    play.restarts.push_back({board.current, std::move(board.history)});
    board.history.clear();
    copyCellsInUse(play.start, board.current);
    return change;
}

}  // namespace

void beginPlay(const LetterGrid& start, std::vector<Move> solution) {
    play.start = start;
    play.solution = std::move(solution);
    play.restarts.clear();
    play.redoable.clear();
    play.helped = false;
    play.found.clear();
}

BoardChange slideBoard(const Move& move) {
    if (move.direction < Up || move.direction > Right || !board.current.contains(move.cell)) return {};
    play.redoable.clear();
    board.history.push_back(move);
    return turnLine(BoardChange::Kind::Forward, move);
}

BoardChange undoBoard() {
    if (!board.history.empty()) {
        Move move = board.history.back();
        board.history.pop_back();
        play.redoable.push_back({false, move});
        return turnLine(BoardChange::Kind::Back, inverse(move));
    }
    if (play.restarts.empty()) return {};
    BoardChange change{BoardChange::Kind::Jump, Move{}, board.current};
    Play::Replaced& replaced = play.restarts.back();
    copyCellsInUse(replaced.letters, board.current);
    board.history = std::move(replaced.history);
    play.restarts.pop_back();
    play.redoable.push_back({true, Move{}});
    return change;
}

BoardChange redoBoard() {
    if (play.redoable.empty()) return {};
    Play::Undone undone = play.redoable.back();
    play.redoable.pop_back();
    if (undone.restart) return restartKeepingRedo();
    board.history.push_back(undone.move);
    return turnLine(BoardChange::Kind::Forward, undone.move);
}

BoardChange restartBoard() {
    BoardChange change = restartKeepingRedo();
    if (change.kind != BoardChange::Kind::None) play.redoable.clear();
    return change;
}

bool canUndo() { return !board.history.empty() || !play.restarts.empty(); }

int moveCount() { return static_cast<int>(board.history.size()); }
