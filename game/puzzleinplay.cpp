#include "game/puzzleinplay.h"

#include <algorithm>
#include <cstdio>

#include "game/diagnostics.h"
#include "progress/freshrecord.h"
#include "progress/record.h"
#include "progress/savefile.h"
#include "progress/scores.h"
#include "puzzle/levels.h"
#include "puzzle/par.h"
#include "runtime/loop.h"

namespace {

// A change is stored at most this long after it was made: a second of 10 ms ticks.
constexpr int storeDelayTicks = 100;
constexpr int noFlush = -1000;
// How far back a puzzle of the day left unfinished is still known as its day's: a year.
constexpr int keptDailyReach = 366;

}  // namespace

std::chrono::sys_days todayUtc() { return std::chrono::floor<std::chrono::days>(std::chrono::system_clock::now()); }

void PuzzleInPlay::openLevel(int index) {
    levelIndex = index;
    freshPuzzle.reset();
    day.reset();
    const LevelSlot& slot = progress.slots[index];
    StoredBoard stored{slot.letters, progress.histories[index]};
    setUpLevel(rules.board, index, slot.startFresh != 0 ? nullptr : &stored);
    LevelPar levelPar = ::levelPar(index);
    rules.begin(levelStart(index), {levelPar.solution.begin(), levelPar.solution.end()});
    LevelScore& score = scores.levels[index];
    if (slot.startFresh != 0) score.hinted = false;
    rules.helped = score.hinted;
    scores.lastLevel = index;
    changePending = false;
    lastFlush = noFlush;
}

void PuzzleInPlay::openFresh(const PuzzleId& id, std::optional<DailyDay> asked) {
    freshPuzzle = makeFreshPuzzle(id);
    levelIndex = -1;
    const FreshPuzzle& puzzle = *freshPuzzle;
    Board& board = rules.board;
    board.goal = puzzle.goal;
    board.current = puzzle.start;
    board.history.clear();
    bool hinted = false;
    day = asked;
    if (UnfinishedFresh* kept = findUnfinished(freshRecord, id)) {
        // Left as a puzzle of the day: played for that day again, late once the day is past.
        if (!day && kept->daily) {
            const std::chrono::sys_days today = todayUtc();
            if (std::optional<std::chrono::sys_days> of = dayOfDailyPuzzle(id, today, keptDailyReach))
                day = DailyDay{*of, *of != today};
        }
        LetterGrid letters;
        if (fitUnfinished(puzzle, *kept, letters)) {
            board.current = letters;
            board.history = kept->history;
            hinted = kept->hinted;
        } else {
            std::fprintf(stderr, "varnok: the unfinished puzzle %s kept in \"%s\" does not fit it; it starts anew\n",
                         formatPuzzleId(id).c_str(), freshFileName);
        }
    }
    rules.begin(puzzle.start, puzzle.solution);
    rules.helped = hinted;  // a hint taken before the break still counts
    changePending = false;
    lastFlush = noFlush;
    printPuzzleId(formatPuzzleId(id).c_str());
}

int PuzzleInPlay::best() const {
    if (!freshPuzzle) return scores.levels[levelIndex].best;
    const auto kept = freshRecord.best.find(formatPuzzleId(freshPuzzle->id));
    return kept == freshRecord.best.end() ? 0 : kept->second.best;
}

void PuzzleInPlay::noteHinted() {
    // A fresh puzzle keeps its hint with its board when it is stored.
    if (freshPuzzle) return;
    scores.levels[levelIndex].hinted = true;
    saveScores();
}

void PuzzleInPlay::store(bool solved) {
    changePending = false;
    lastFlush = noFlush;
    const Board& board = rules.board;
    if (freshPuzzle) {
        if (solved) {
            noteFreshSolved(freshPuzzle->id, rules.moveCount(), par(), rules.helped, day);
        } else {
            UnfinishedFresh kept;
            kept.id = freshPuzzle->id;
            for (int r = 0; r < board.current.rowCount; ++r)
                kept.letters.append(board.current.cells[r], board.current.columnCount);
            kept.history = board.history;
            kept.daily = day.has_value();
            kept.hinted = rules.helped;
            noteFreshUnfinished(std::move(kept));
        }
        saveFresh();
        return;
    }
    if (solved) recordSolve(scores.levels[levelIndex], rules.moveCount(), rules.helped);
    saveScores();  // with the level played last
    LevelSlot& slot = progress.slots[levelIndex];
    slot.cleared = slot.cleared | (solved ? 1 : 0);
    slot.startFresh = solved ? 1 : 0;
    progress.histories[levelIndex] = board.history;
    std::copy_n(&board.current.cells[0][0], sizeof slot.letters, &slot.letters[0][0]);
    saveProgress();
}

void PuzzleInPlay::flushPendingStore(int now) {
    if (!changePending) return;
    // A clock that went back (a new run of the loop) does not hold a store up.
    if (now < pendingStoreTick() && now >= lastFlush) return;
    store(false);
    lastFlush = now;
}

int PuzzleInPlay::pendingStoreTick() const {
    return changePending ? std::max(lastFlush + storeDelayTicks, 0) : noWakeTick;
}

void PuzzleInPlay::keepIfActive() {
    if (active) store(false);
}
