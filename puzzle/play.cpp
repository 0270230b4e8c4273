/*
 * Keeps the letters, the slide history, the trail and the undo and redo lists in step through
 * every change. Single slides go through turnLine once the caller has changed the history;
 * whole-board jumps copy the letters and then reset the trail. What undo takes off goes on the
 * redo list, and redo pops it from there. A call with nothing to do returns a change of kind None
 * and alters nothing. The board must be set up before begin, which resets the trail from it.
 */
#include "puzzle/play.h"

#include <utility>

namespace {

// Only the cells in use are written: the rest keep what an earlier level left there,
// as the save file stores all of them as they lie.
void copyCellsInUse(const LetterGrid& from, LetterGrid& to) {
    to.rowCount = from.rowCount;
    to.columnCount = from.columnCount;
    for (int r = 0; r < from.rowCount; ++r)
        for (int c = 0; c < from.columnCount; ++c) to.cells[r][c] = from.cells[r][c];
}

}  // namespace

BoardChange Play::turnLine(BoardChange::Kind kind, const Move& line) {
    BoardChange change{kind, line, board.current};
    applyMove(board.current, line);
    if (kind == BoardChange::Kind::Forward) trail.push(board.current);
    else trail.pop();
    return change;
}

// Leaves the redo list alone, so that redo can repeat a restart and still have the entries beneath
// it; restart() clears the list itself.
BoardChange Play::restartKeepingRedo() {
    if (board.history.empty() && sameLetters(board.current, start)) return {};
    BoardChange change{BoardChange::Kind::Jump, Move{}, board.current};
    restarts.push_back({board.current, std::move(board.history)});
    // A moved-from history is not promised to be empty, so it is cleared outright.
    board.history.clear();
    copyCellsInUse(start, board.current);
    trail.reset(board.current, board.history);
    return change;
}

void Play::begin(const LetterGrid& from, std::vector<Move> known) {
    start = from;
    solution = std::move(known);
    restarts.clear();
    redoable.clear();
    helped = false;
    found.clear();
    trail.reset(board.current, board.history);
}

BoardChange Play::slide(const Move& move) {
    // Checked before anything is touched, so a refused slide does not cost the player the redo
    // list.
    if (move.direction < Up || move.direction > Right || !board.current.contains(move.cell)) return {};
    redoable.clear();
    board.history.push_back(move);
    return turnLine(BoardChange::Kind::Forward, move);
}

// After slides A and B, a restart and slide C, four undos take back C, the restart (A and B
// return), B and A.
BoardChange Play::undo() {
    if (!board.history.empty()) {
        Move move = board.history.back();
        board.history.pop_back();
        redoable.push_back({false, move});
        return turnLine(BoardChange::Kind::Back, inverse(move));
    }
    if (restarts.empty()) return {};
    BoardChange change{BoardChange::Kind::Jump, Move{}, board.current};
    Replaced& replaced = restarts.back();
    copyCellsInUse(replaced.letters, board.current);
    board.history = std::move(replaced.history);
    restarts.pop_back();
    trail.reset(board.current, board.history);
    redoable.push_back({true, Move{}});
    return change;
}

BoardChange Play::redo() {
    if (redoable.empty()) return {};
    Undone undone = redoable.back();
    redoable.pop_back();
    if (undone.restart) return restartKeepingRedo();
    board.history.push_back(undone.move);
    return turnLine(BoardChange::Kind::Forward, undone.move);
}

BoardChange Play::restart() {
    BoardChange change = restartKeepingRedo();
    if (change.kind != BoardChange::Kind::None) redoable.clear();
    return change;
}

bool Play::canUndo() const { return !board.history.empty() || !restarts.empty(); }

int Play::moveCount() const { return static_cast<int>(board.history.size()); }

bool Play::solved() const { return sameLetters(board.current, board.goal); }
