#pragma once

#include <chrono>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "progress/scores.h"
#include "puzzle/fresh.h"
#include "puzzle/move.h"

// Fresh puzzles between runs, in their own file beside the save file (never in it):
// the one left unfinished, the fewest slides of each one solved, and the days whose
// puzzle was solved.
extern const char* const freshFileName;

// The most moves of an unfinished puzzle's history the file keeps: a longer one is
// written as its newest moves.
constexpr size_t maxFreshMoves = 100000;

struct UnfinishedFresh {
    PuzzleId id;
    std::string letters;  // row by row, columns x rows cells
    MoveHistory history;  // from the puzzle's start
    bool daily = false;   // opened as a puzzle of the day
    bool hinted = false;  // a hint was taken on it
};

struct FreshRecord {
    std::optional<UnfinishedFresh> unfinished;
    std::map<std::string, LevelScore> best;            // puzzle ID -> fewest slides, and without a hint
    std::map<std::chrono::sys_days, int> dailySolved;  // day -> fewest slides
    int version = 1;                                   // of the file read; a later one is written back as it was
    std::vector<std::string> later;                    // records of a later game, kept as they were
};

extern FreshRecord freshRecord;

// The file as text: a first line naming it and its version, then one line per entry.
std::string serializeFresh(const FreshRecord& record);
// Reads the text into `record`; lines that do not read whole are left out. Returns ""
// when everything was taken, else what was left out, as a phrase.
std::string parseFresh(const std::string& text, FreshRecord& record);

// The days solved, the current streak (days in a row up to today, or up to yesterday
// while today's is unsolved; a day recorded after today does not end it) and the
// longest streak.
struct DailyStats {
    int solved = 0;
    int streak = 0;
    int bestStreak = 0;
};
DailyStats dailyStats(const FreshRecord& record, std::chrono::sys_days today);

// Records a solved puzzle (`helped`: with a hint): its best as a level's, the day if it
// is a puzzle of the day, and no longer unfinished if it was.
void noteFreshSolved(const PuzzleId& id, int slides, bool helped, std::optional<std::chrono::sys_days> day);

// Whether the letters and history kept for `puzzle` fit it: the same letters as its
// goal, slides inside the board that lead from its start to those letters (or, for a
// history of maxFreshMoves, which may have lost its oldest moves, from anywhere).
// Letters that fit with a history that does not keep the letters with no history.
bool fitUnfinished(const FreshPuzzle& puzzle, UnfinishedFresh& kept, LetterGrid& letters);

// Reads and writes the file as the save file is read and written (GameFile in
// savefile.h): an unreadable file is reported and left alone for the run, a damaged
// one is kept aside before it is first replaced, a failed save is shown.
void loadFresh();
void saveFresh();
// Forgets every fresh puzzle (the unfinished one, the bests, the days solved) and saves.
void resetFresh();
