#pragma once

#include <vector>

#include "puzzle/board.h"
#include "puzzle/solver.h"
#include "puzzle/trail.h"

// What one change did to the letters, for the view to show.
struct BoardChange {
    enum class Kind {
        None,     // nothing changed (nothing to undo, redo or restart; a slide off the grid)
        Forward,  // one line turned one cell: a slide, a redo or a hint
        Back,     // one line turned back one cell: an undo
        Jump,     // the whole board at once: a restart, or its undo or redo
    };
    Kind kind = Kind::None;
    Move line;          // Forward and Back: the rotation from `before` to the letters now
    LetterGrid before;  // the letters before the change
};

// The puzzle in play as rules, around its Board (goal, letters, history from the
// start): the start a restart returns to, what undo and redo walk through, and a
// known solution from the start. Every change below alters letters and history
// together, at once; the view only shows the change it is handed. Works for any
// puzzle: a catalogue level or a fresh one.
struct Play {
    Board board;
    LetterGrid start;
    // A restart keeps what it replaced, so that undo brings it back exactly.
    struct Replaced {
        LetterGrid letters;
        MoveHistory history;
    };
    std::vector<Replaced> restarts;  // newest last; undone once the history is empty
    // What undo took back, newest last: a slide, or a restart when `restart` is set.
    struct Undone {
        bool restart = false;
        Move move;
    };
    std::vector<Undone> redoable;
    std::vector<Move> solution;  // the shortest known from `start` (par slides); may be empty
    bool helped = false;         // a hint was taken since the puzzle was last started fresh
    // The last solution the hint's search found, from `foundFrom`: later hints on it follow it.
    LetterGrid foundFrom;
    std::vector<Move> found;
    SolverMemory hintMemory;  // the hint's search tables, kept from one hint to the next
    HistoryTrail trail;       // the boards the history passed, kept by every change below

    // Starts play of the board just set up: `start` is its fresh start position,
    // `solution` a shortest known run of slides from there. Nothing to undo or redo yet.
    void begin(const LetterGrid& start, std::vector<Move> solution);
    // Slides the line through move.cell one cell in move.direction; forgets the redo list.
    BoardChange slide(const Move& move);
    // Takes back the newest slide, or, with no slide left since a restart, the restart.
    BoardChange undo();
    // Does again what undo took back last.
    BoardChange redo();
    // Back to the start with an empty history; undoable. Nothing to do at the start itself.
    BoardChange restart();
    // Whether undo has anything to take back.
    bool canUndo() const;
    // Slides since the start: slides and redos add one, undo takes one back, restart sets 0.
    int moveCount() const;
    // Every cell holds its goal letter.
    bool solved() const;

private:
    BoardChange turnLine(BoardChange::Kind kind, const Move& line);
    BoardChange restartKeepingRedo();
};
