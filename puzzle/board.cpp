/*
 * Sets up a level's board from its goal letters, then lays either a stored game or a fixed
 * scramble over them. levelStart and setUpLevel scramble with the same seed and step count, so
 * both reach the same start.
 */
#include "puzzle/board.h"

#include <algorithm>

#include "math/random.h"
#include "puzzle/levels.h"

std::vector<Move> scrambleGrid(LetterGrid& grid, int steps) {
    std::vector<Move> applied;
    // Restarts the generator, or the slides would depend on numbers drawn earlier.
    seedRandom(7);
    for (int i = 0; i < steps; ++i) {
        // All three numbers are drawn every time, so the sequence does not depend on the choice.
        int k = nextRandom() % 4;
        int r = nextRandom() % grid.rowCount;
        int c = nextRandom() % grid.columnCount;
        static constexpr Direction byDraw[] = {Right, Left, Down, Up};
        applied.push_back(Move{ivec2(c, r), byDraw[k]});
        applyMove(grid, applied.back());
    }
    return applied;
}

LetterGrid levelStart(int levelIndex) {
    LetterGrid grid = levelGoal(levelIndex);
    scrambleGrid(grid, scrambleSteps(levelIndex));
    return grid;
}

void setUpLevel(Board& board, int levelIndex, const StoredBoard* stored) {
    const LetterGrid goal = levelGoal(levelIndex);
    for (LetterGrid* grid : {&board.goal, &board.current}) {
        grid->rowCount = goal.rowCount;
        grid->columnCount = goal.columnCount;
        for (int r = 0; r < goal.rowCount; ++r)
            for (int c = 0; c < goal.columnCount; ++c) grid->cells[r][c] = goal.cells[r][c];
    }
    if (stored) {
        // Takes the whole array, unused cells included, over the goal letters just written.
        std::copy_n(&stored->letters[0][0], sizeof board.current.cells, &board.current.cells[0][0]);
        board.history = stored->history;
    } else {
        // Relies on the loop above having put the goal in `current`.
        scrambleGrid(board.current, scrambleSteps(levelIndex));
        board.history.clear();
    }
}
