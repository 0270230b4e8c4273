#pragma once

#include <chrono>
#include <optional>

#include "puzzle/fresh.h"

// Fresh puzzles on screen: the screen that picks one, playing one on the level
// screen, and keeping it in the fresh-puzzle file.

// The fresh puzzle being played, while one is (the level screen then shows its ID
// and stores it in the fresh-puzzle file rather than in a level's slot).
extern std::optional<FreshPuzzle> freshInPlay;

// Today as the puzzle of the day counts it: the date in UTC.
std::chrono::sys_days todayUtc();

// Asks for a puzzle to open as soon as the game has started, before the title
// (--puzzle, --daily). `day` is set for a puzzle of the day.
void openAtStart(const PuzzleId& id, std::optional<std::chrono::sys_days> day);
// Opens the puzzle asked for at start, if any; returns when it is left or solved.
void playPuzzleAskedAtStart();

// Makes the puzzle, resumes it if it is the one left unfinished, prints its ID and
// plays it; returns when it is left or solved.
void playFresh(const PuzzleId& id, std::optional<std::chrono::sys_days> day);

// The fresh-puzzle screen; returns when the player presses back.
void runFreshScreen();

// The ID where a level shows its number.
void drawPuzzleId();

// Keeps the puzzle in play: solved (its best, the day) or unfinished (its letters
// and history), and writes the fresh-puzzle file.
void storeFreshProgress(bool solved);
