/*
 * Slides one line of a letter grid round by a cell, names the slide that undoes it, compares grids
 * cell by cell and reads out their words.
 */
#include "puzzle/grid.h"

void applyMove(LetterGrid& grid, const Move& move) {
    const bool row = movesRow(move.direction);
    const int length = row ? grid.columnCount : grid.rowCount;
    // Right and Down carry each letter one cell on; Left and Up one cell back, that is length - 1 on.
    const int shift = move.direction == Right || move.direction == Down ? 1 : length - 1;
    auto cell = [&](int k) -> char& { return row ? grid.cells[move.cell.y][k] : grid.cells[k][move.cell.x]; };
    char line[gridLimit];
    // Built aside, since writing in place would overwrite letters not yet read. With length 4 and
    // shift 3, cell 1 goes to 0 and cell 0 to 3.
    for (int k = 0; k < length; ++k) line[(k + shift) % length] = cell(k);
    for (int k = 0; k < length; ++k) cell(k) = line[k];
}

Move inverse(const Move& move) {
    // Indexed by direction, so the order must follow Up 0, Down 1, Left 2, Right 3.
    static constexpr Direction opposite[] = {Down, Up, Right, Left};
    return Move{move.cell, opposite[move.direction]};
}

bool sameLetters(const LetterGrid& a, const LetterGrid& b) {
    // Takes its bounds from `a`, so both grids must have the same size.
    for (int r = 0; r < a.rowCount; ++r)
        for (int c = 0; c < a.columnCount; ++c)
            if (a.cells[r][c] != b.cells[r][c]) return false;
    return true;
}

std::vector<std::string> gridWords(const LetterGrid& grid) {
    std::vector<std::string> words;
    for (const std::vector<ivec2>& run :
         cellRuns(grid.columnCount, grid.rowCount, [&](ivec2 c) { return grid.at(c) != blankCell; })) {
        std::string word;
        for (ivec2 c : run) word += grid.at(c);
        words.push_back(word);
    }
    return words;
}
