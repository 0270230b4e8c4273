#include "puzzle/board.h"

#include <algorithm>

#include "math/random.h"
#include "puzzle/levels.h"

Board board;
int currentLevel = -1;

void scrambleBoard(int steps) {
    seedRandom(7);
    for (int i = 0; i < steps; ++i) {
        // All three numbers are drawn every time, so the sequence does not depend on the choice.
        int k = nextRandom() % 4;
        int r = nextRandom() % board.current.rowCount;
        int c = nextRandom() % board.current.columnCount;
        static constexpr Direction byDraw[] = {Right, Left, Down, Up};
        applyMove(board.current, Move{ivec2(c, r), byDraw[k]});
    }
}

void setUpLevel(const char* levelString, const StoredBoard* stored) {
    // The catalogue is checked when the game is compiled; anything else must parse too.
    LetterGrid goal = parseLevel(levelString).value_or(LetterGrid{});
    // Only the cells in use are written: the rest keep what an earlier level left
    // there, as the save file stores all of them as they lie.
    for (LetterGrid* grid : {&board.goal, &board.current}) {
        grid->rowCount = goal.rowCount;
        grid->columnCount = goal.columnCount;
        for (int r = 0; r < goal.rowCount; ++r)
            for (int c = 0; c < goal.columnCount; ++c) grid->cells[r][c] = goal.cells[r][c];
    }
    if (stored) {
        std::copy_n(&stored->letters[0][0], sizeof board.current.cells, &board.current.cells[0][0]);
        board.history = stored->history;
    } else {
        scrambleBoard(currentLevel == 0 ? 1 : 30);
        board.history.clear();
    }
}

bool boardSolved() { return sameLetters(board.goal, board.current); }
