#include "bench/bench_common.h"

#include <cstdio>
#include <set>
#include <utility>

#include "game/assets.h"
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
        int count = totalMoves / levelCount + (i < totalMoves % levelCount ? 1 : 0);
        for (int k = 0; k < count; ++k)
            record.histories[i].push_back(Move{ivec2(k % layout.columnCount, (k / 4) % layout.rowCount), k % 4});
    }
    return record;
}

namespace {
template <typename T, size_t N>
void release(T* (&items)[N]) {
    for (T*& item : items) {
        delete item;
        item = nullptr;
    }
}
template <typename T>
void release(T*& item) {
    delete item;
    item = nullptr;
}
}  // namespace

void releaseAssets() {
    release(sndMenuSelect);
    release(sndMenuBack);
    release(sndPickup);
    release(sndRelease);
    release(sndVictory);
    release(sndStartPhase1);
    release(sndStartPhase2);
    release(imgGameboard);
    release(imgButterflyOff);
    release(imgCursor);
    release(imgShutter);
    release(imgLevNew);
    release(imgLevClear);
    release(imgLevStarted);
    release(imgDigit);
    for (auto& [key, image] : tilePictures) delete image;
    tilePictures.clear();
}
