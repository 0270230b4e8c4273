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
// the ones left unfinished, the fewest slides and the par of each one solved, and the
// days whose puzzle was solved, on the day or later from the archive.
extern const char* const freshFileName;

// The most moves of an unfinished puzzle's history the file keeps: a longer one is
// written as its newest moves.
constexpr size_t maxFreshMoves = 100000;
// How many unfinished puzzles are kept; leaving one more drops the oldest.
constexpr size_t maxUnfinished = 10;
// How far back the archive reaches: today and the days before it.
constexpr int archiveDays = 60;

struct UnfinishedFresh {
    PuzzleId id;
    std::string letters;  // row by row, columns x rows cells
    MoveHistory history;  // from the puzzle's start
    bool daily = false;   // opened as a puzzle of the day
    bool hinted = false;  // a hint was taken on it
};

struct FreshRecord {
    std::vector<UnfinishedFresh> unfinished;           // newest first, one per ID
    std::map<std::string, LevelScore> best;            // puzzle ID -> fewest slides, and without a hint
    std::map<std::string, int> par;                    // puzzle ID -> its par, noted when it is solved
    std::map<std::chrono::sys_days, int> dailySolved;  // day -> fewest slides, solved on the day
    std::map<std::chrono::sys_days, int> lateSolved;   // day -> fewest slides, solved later from the archive
    int version = 1;                                   // of the file read; a later one is written back as it was
    std::vector<std::string> later;                    // records of a later game, kept as they were
};

extern FreshRecord freshRecord;

// The file as text: a first line naming it and its version, then one line per entry.
std::string serializeFresh(const FreshRecord& record);
// Reads the text into `record`; lines that do not read whole are left out. Returns ""
// when everything was taken, else what was left out, as a phrase.
std::string parseFresh(const std::string& text, FreshRecord& record);

// The days solved on their day, the current streak (days in a row up to today, or up
// to yesterday while today's is unsolved; a day recorded after today does not end it)
// and the longest streak. Days solved later, from the archive, count in none of them.
struct DailyStats {
    int solved = 0;
    int streak = 0;
    int bestStreak = 0;
};
DailyStats dailyStats(const FreshRecord& record, std::chrono::sys_days today);

// Records a solved puzzle (`helped`: with a hint; `par`: 0 when none is known): its
// best as a level's, its par, the day if it is a puzzle of the day, and no longer
// unfinished if it was.
void noteFreshSolved(const PuzzleId& id, int slides, int par, bool helped, std::optional<DailyDay> day);

// The unfinished puzzle kept for `id`, if any.
const UnfinishedFresh* findUnfinished(const FreshRecord& record, const PuzzleId& id);
UnfinishedFresh* findUnfinished(FreshRecord& record, const PuzzleId& id);
// Keeps `kept` as the newest unfinished puzzle, in place of any kept for its ID;
// returns the oldest ones dropped to keep at most maxUnfinished.
std::vector<UnfinishedFresh> keepUnfinished(FreshRecord& record, UnfinishedFresh kept);
// keepUnfinished on the game's record, with a note on stderr for each one dropped.
void noteFreshUnfinished(UnfinishedFresh kept);

// What the statistics show of the fresh puzzles solved: each puzzle once, by size and
// difficulty, and by its fewest slides against its par (where its par is known: see
// learnMissingPars); and the puzzle of the day's days and streaks.
struct FreshStats {
    int solved[freshSizeCount][3] = {};  // by freshSizes index, then Difficulty
    int total = 0;
    int atPar = 0;       // in par or fewer
    int overByFew = 0;   // one or two over
    int overByMore = 0;  // three or more over
    DailyStats daily;
};
FreshStats freshStats(const FreshRecord& record, std::chrono::sys_days today);
// The fewest slides of any puzzle solved of this size and difficulty; 0 when none is.
int bestOf(const FreshRecord& record, ivec2 size, Difficulty difficulty);

// One day of the archive's calendar.
enum class DayState {
    Missed,       // past, not solved
    Open,         // today, not solved yet
    Solved,       // on the day or later
    SolvedAtPar,  // in par or fewer without a hint
};
struct ArchiveDay {
    std::chrono::sys_days day;
    PuzzleId id;
    DayState state = DayState::Missed;
    bool late = false;  // solved only later, from the archive
    int slides = 0;     // fewest slides of the day's solve; 0 when unsolved
    int par = 0;        // 0 when not known
};
// The archive's days, oldest first, ending today.
std::vector<ArchiveDay> archive(const FreshRecord& record, std::chrono::sys_days today, int days = archiveDays);

// Notes the par of every solved puzzle whose par is not known (solved before pars were
// kept), making each puzzle again to learn it; true if any was added.
bool learnMissingPars(FreshRecord& record);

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
// Forgets every fresh puzzle (the unfinished ones, the bests, the days solved) and saves.
void resetFresh();
