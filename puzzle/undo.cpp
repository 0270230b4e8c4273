/*
 * Turns the newest history entry into a slide the opposite way, set up in the shared board before
 * startSlide runs.
 */
#include "puzzle/undo.h"

#include "puzzle/board.h"
#include "puzzle/slide.h"

void undoLastMove() {
    Move move = board.history.back();
    board.history.pop_back();
    board.slideCell = move.cell;
    // Both zeroed because each case sets one axis only.
    board.stepX = 0;
    board.stepY = 0;
    switch (move.direction) {
        case Up: board.slideDirection = Down, board.stepY = 1; break;
        case Down: board.slideDirection = Up, board.stepY = -1; break;
        case Left: board.slideDirection = Right, board.stepX = 1; break;
        case Right: board.slideDirection = Left, board.stepX = -1; break;
        default: break;
    }
    startSlide(true);
}
