#pragma once

#include <chrono>
#include <optional>
#include <string>

#include "progress/freshrecord.h"
#include "puzzle/fresh.h"
#include "puzzle/play.h"

// The puzzle in play, whichever kind: a catalogue level or a fresh puzzle. It owns
// the rules' state (letters, history, undo, redo, restarts, the hint's plan), knows
// whether the puzzle is solved, and keeps it where its kind is kept: a level in its
// slot of the save file and the scores, a fresh puzzle in the fresh-puzzle file. The
// screens differ by nothing but what it says of itself (its name, its par).
// One object serves every puzzle of the run: cells a smaller grid leaves unused keep
// what an earlier puzzle put there, as the save file stores them.
class PuzzleInPlay {
public:
    // Catalogue level `index`: its stored board or its fresh start.
    void openLevel(int index);
    // A fresh puzzle: resumed if it is kept unfinished; `day` for a puzzle of the day
    // (without it, one kept unfinished as a puzzle of the day is played for its day
    // again). Prints its ID.
    void openFresh(const PuzzleId& id, std::optional<DailyDay> day);

    Play& play() { return rules; }
    const Play& play() const { return rules; }
    const Board& board() const { return rules.board; }
    // The catalogue level, or -1 for a fresh puzzle (and before any).
    int level() const { return levelIndex; }
    const std::optional<FreshPuzzle>& fresh() const { return freshPuzzle; }
    // The day a puzzle of the day is played for; none for other puzzles.
    const std::optional<DailyDay>& daily() const { return day; }
    // The fewest slides known from the start; 0 when none is known.
    int par() const { return static_cast<int>(rules.solution.size()); }
    // The fewest moves of its solves kept where its kind is kept; 0 before any.
    int best() const;

    // While it is played (its screen or the help opened from it): a quit keeps it.
    void setActive(bool on) { active = on; }
    bool isActive() const { return active; }

    // A change the rules made, after the player asked for a hint.
    void noteHinted();
    // A slide or an undo has come to rest: the puzzle is to be stored soon, so that a
    // crash or a kill loses little.
    void noteChanged() { changePending = true; }
    // Stores the puzzle if a change waits and the last such store is at least a
    // second (100 ticks) before `now`.
    void flushPendingStore(int now);
    // The tick at which flushPendingStore will store a waiting change; noWakeTick when none waits.
    int pendingStoreTick() const;
    // Keeps the puzzle: solved (its best, its day) or as it stands.
    void store(bool solved);
    // The quit hook's part: stores the puzzle if it is being played.
    void keepIfActive();

    // Forgets which level was played (the title does), so the level select opens on the one kept in the scores.
    void forgetLevel() { levelIndex = -1; }

private:
    Play rules;
    int levelIndex = -1;
    std::optional<FreshPuzzle> freshPuzzle;
    std::optional<DailyDay> day;  // set while a puzzle of the day is played
    bool active = false;
    bool changePending = false;
    int lastFlush = -1000;  // ticks; a store of the puzzle starts the count anew
};

// Today as the puzzle of the day counts it: the date in UTC.
std::chrono::sys_days todayUtc();
