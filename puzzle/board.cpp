#include "puzzle/board.h"

#include <algorithm>

#include "game/assets.h"
#include "progress/record.h"
#include "puzzle/levels.h"
#include "puzzle/slide.h"
#include "runtime/random.h"

Board board;

namespace {

void rotateRow(int r, bool right) {
    int n = board.columnCount;
    char* row = board.current[r];
    if (right) {
        char last = row[n - 1];
        for (int c = n - 1; c > 0; --c) row[c] = row[c - 1];
        row[0] = last;
    } else {
        char first = row[0];
        for (int c = 0; c < n - 1; ++c) row[c] = row[c + 1];
        row[n - 1] = first;
    }
}

void rotateColumn(int c, bool down) {
    int m = board.rowCount;
    if (down) {
        char last = board.current[m - 1][c];
        for (int r = m - 1; r > 0; --r) board.current[r][c] = board.current[r - 1][c];
        board.current[0][c] = last;
    } else {
        char first = board.current[0][c];
        for (int r = 0; r < m - 1; ++r) board.current[r][c] = board.current[r + 1][c];
        board.current[m - 1][c] = first;
    }
}

}  // namespace

void computeTileSize() {
    if (board.rowCount > board.columnCount)
        board.tileSize = 384 / board.rowCount;
    else
        board.tileSize = 256 / board.columnCount;
    if (board.tileSize > 64) board.tileSize = 64;
}

int boardLeft() { return 160 - (board.columnCount * board.tileSize) / 2; }
int boardTop() { return 224 - (board.rowCount * board.tileSize) / 2; }

void scrambleBoard(int steps) {
    seedRandom(7);
    for (int i = 0; i < steps; ++i) {
        int k = nextRandom() % 4;
        int r = nextRandom() % board.rowCount;
        int c = nextRandom() % board.columnCount;
        switch (k) {
            case 0: rotateRow(r, true); break;
            case 1: rotateRow(r, false); break;
            case 2: rotateColumn(c, true); break;
            default: rotateColumn(c, false); break;
        }
    }
}

int shutterCountFor(int columns, int rows) {
    if (columns == 4 && rows == 5) return 1;
    if (columns == 4 && rows == 4) return 2;
    if (columns == 3 && rows == 4) return 3;
    if (columns == 3 && rows == 3) return 4;
    return 0;
}

void setUpLevel(const char* levelString) {
    LevelLayout layout = parseLevel(levelString);
    board.rowCount = layout.rowCount;
    board.columnCount = layout.columnCount;
    for (int r = 0; r < board.rowCount; ++r)
        for (int c = 0; c < board.columnCount; ++c) board.goal[r][c] = board.current[r][c] = layout.cells[r][c];

    const LevelSlot& slot = progress.slots[currentLevel];
    if (slot.startFresh != 0) {
        scrambleBoard(currentLevel == 0 ? 1 : 30);
        board.history.clear();
    } else {
        std::copy_n(&slot.letters[0][0], sizeof board.current, &board.current[0][0]);
        board.history = progress.histories[currentLevel];
    }
    computeTileSize();
    for (int row = 0; row < board.rowCount; ++row)
        for (int col = 0; col < board.columnCount; ++col)
            board.tilePosition[row][col] = vec2(static_cast<float>(boardLeft() + col * board.tileSize),
                                                static_cast<float>(boardTop() + row * board.tileSize));
    // A level always begins at rest, whatever the previous one left behind.
    resetSlideState();
}
