/*
 * Gives the benchmarks repeatable input from the level catalogue, one level per grid size and
 * records of a chosen history length, and diverts printf.
 */
#include "bench/bench_common.h"

#include <cstdio>
#include <set>
#include <utility>

#include "puzzle/levels.h"

void silenceGameOutput() {
    std::fflush(stdout);
    // std::cout keeps the stream it was built on; only printf follows `stdout`.
    if (FILE* sink = std::fopen("/dev/null", "w")) stdout = sink;
}

std::vector<int> firstLevelOfEachShape() {
    std::vector<int> levels;
    std::set<std::pair<int, int>> seen;
    for (int i = 0; i < levelCount; ++i) {
        LetterGrid goal = levelGoal(i);
        // insert reports false for a size already seen, so later levels of that size are skipped.
        if (seen.insert({goal.columnCount, goal.rowCount}).second) levels.push_back(i);
    }
    return levels;
}

ProgressRecord recordWithHistories(int totalMoves) {
    ProgressRecord record;
    for (int i = 0; i < levelCount; ++i) {
        LetterGrid layout = levelGoal(i);
        LevelSlot& slot = record.slots[i];
        slot.startFresh = 0;
        // The goal itself is a board the level's slides can reach.
        for (int r = 0; r < layout.rowCount; ++r)
            for (int c = 0; c < layout.columnCount; ++c) slot.letters[r][c] = layout.cells[r][c];
        // The remainder goes one each to the first levels: 10 moves over 4 levels give 3, 3, 2, 2.
        int count = totalMoves / levelCount + (i < totalMoves % levelCount ? 1 : 0);
        // The modulo keeps cells inside the grid: on 3x3, k = 5 gives column 2, row 1, direction
        // 1.
        for (int k = 0; k < count; ++k)
            record.histories[i].push_back(Move{ivec2(k % layout.columnCount, (k / 4) % layout.rowCount), k % 4});
    }
    return record;
}
