#include "game/diagnostics.h"

#include <cstdio>

#include "puzzle/grid.h"

namespace {

void printLetters(const LetterGrid& grid) {
    for (int r = 0; r < grid.rowCount; ++r)
        for (int c = 0; c < grid.columnCount; ++c) std::printf("%c", grid.cells[r][c]);
    std::printf("\n");
}

}  // namespace

void printDragAngle(double angle) { std::printf("%f\n", angle); }

void printGrids(const LetterGrid& current, const LetterGrid& goal) {
    std::printf("curr:\n");
    printLetters(current);
    std::printf("goal:\n");
    printLetters(goal);
}

void printLevelSelectIndex(int levelIndex) {
    std::printf("%d", levelIndex);
    std::fflush(stdout);
}

void printPuzzleId(const char* id) {
    std::printf("puzzle %s\n", id);
    std::fflush(stdout);
}
