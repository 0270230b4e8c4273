#include "game/diagnostics.h"

#include <cstdio>
#include <string>

#include "puzzle/grid.h"

namespace {

// Whether standard output's last line is still open: the level select's index is
// printed without a newline, and what the game prints on lines of its own must not
// run on from it.
bool lineOpen = false;

void printLetters(const LetterGrid& grid) {
    for (int r = 0; r < grid.rowCount; ++r)
        for (int c = 0; c < grid.columnCount; ++c) std::printf("%c", grid.cells[r][c]);
    std::printf("\n");
}

}  // namespace

void printDragAngle(double angle) {
    std::printf("%f\n", angle);
    lineOpen = false;
}

void printGrids(const LetterGrid& current, const LetterGrid& goal) {
    std::printf("curr:\n");
    printLetters(current);
    std::printf("goal:\n");
    printLetters(goal);
    lineOpen = false;
}

void printLevelSelectIndex(int levelIndex) {
    std::printf("%d", levelIndex);
    std::fflush(stdout);
    lineOpen = true;
}

void printOwnLine(std::string_view line) {
    std::printf("%s%.*s\n", lineOpen ? "\n" : "", static_cast<int>(line.size()), line.data());
    std::fflush(stdout);
    lineOpen = false;
}

void printPuzzleId(const char* id) { printOwnLine(std::string("puzzle ") + id); }
