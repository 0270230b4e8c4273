#pragma once

#include <string>
#include <vector>

#include "puzzle/levels.h"

// Each level's best solve and the last level played, kept between runs in a small
// text file beside the save file (whose bytes stay as they are). The first line
// names the file and its version; each further line is one record, a keyword and
// its fields:
//
//   varnok scores 1
//   last 12                              the level number played last
//   level 5 best 14 unhelped 16          fewest moves of a solve, and of one without hints
//   level 7 hinted                       a hint was taken in the attempt in progress
//
// Records and fields this game does not know are kept as they were, and a later
// version as it was, so later games can add them.
extern const char* const scoresFileName;

// No real file comes near this (75 levels, a line each).
constexpr long maxScoresFileBytes = 64 * 1024;

struct LevelScore {
    int best = 0;          // fewest moves of any solve; 0: none yet
    int bestUnhelped = 0;  // fewest moves of a solve that took no hint; 0: none yet
    bool hinted = false;   // the attempt in progress has taken a hint
};

struct Scores {
    LevelScore levels[levelCount];
    int lastLevel = -1;  // index of the level played last; -1 before any
    // What a later game wrote, kept as it was: the file's version, each level's
    // fields this game does not know, and whole records.
    int version = 1;
    std::string laterLastFields;
    std::string laterFields[levelCount];
    std::vector<std::string> later;
};

extern Scores scores;

// A solve of a level in `moves` slides; `helped`: with a hint. Keeps the fewer moves
// in each figure and ends the attempt (no longer hinted). True when a figure improved.
bool recordSolve(LevelScore& score, int moves, bool helped);
// Solved without hints in at most `par` moves.
bool solvedAtPar(const LevelScore& score, int par);

std::string formatScores(const Scores& scores);
// Reads the text of a scores file into `out`; each damaged line adds a note and is
// skipped. False, with nothing read, when its first line is not the header.
bool parseScores(const std::string& text, Scores& out, std::vector<std::string>& notes);

// Reads the scores file. Missing: no scores, silently. Damaged: its sound records
// are taken, with one line on standard error, and the file is kept aside before it
// is first replaced (GameFile in savefile.h). One that is not the game's or cannot
// be read (a folder, a pipe, too large, no permission): no scores, one line, and it
// is not written over in this run.
void loadScores();
// Writes the scores the way the save file is written, when they differ from what
// the file holds; a failure is shown as a failed save of the save file is, and
// changes nothing else.
void saveScores();
// Forgets every score, the last level played and what a later game wrote (but not
// its version), and saves.
void resetScores();
