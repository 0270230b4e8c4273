#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "math/vec.h"
#include "puzzle/grid.h"

// Fresh puzzles: a grid made from the word list for a size and seed, scrambled and
// graded by the solver into one of three bands.
enum class Difficulty { Easy, Medium, Hard };

// The seven board sizes of the levels (columns x rows), smallest first.
constexpr int freshSizeCount = 7;
constexpr ivec2 freshSizes[freshSizeCount] = {{3, 3}, {3, 4}, {4, 4}, {4, 5}, {4, 6}, {5, 7}, {6, 9}};

// Seeds run from 0 to maxSeed, so an ID stays short.
constexpr uint32_t maxSeed = 99999;

// What names one fresh puzzle, written as "5x7-M-8231": columns x rows, E, M or H, seed.
struct PuzzleId {
    ivec2 size;
    Difficulty difficulty = Difficulty::Medium;
    uint32_t seed = 0;
    bool operator==(const PuzzleId&) const = default;
};

std::string formatPuzzleId(const PuzzleId& id);

// A seed for a new puzzle, from the system's source of randomness.
uint32_t newSeed();

// Reads an ID as formatPuzzleId writes it (the x and the letter in either case).
// On failure says why in `why`, one line without a final full stop.
std::optional<PuzzleId> parsePuzzleId(std::string_view text, std::string* why = nullptr);

// The puzzle of the day: the same for everyone on one date (UTC), Medium, its size
// going up from the smallest on Monday to the largest on Sunday.
PuzzleId dailyPuzzle(std::chrono::sys_days day);
// A puzzle of the day as it is played: on its day, when it counts in the streak, or
// later, from the archive, when it does not.
struct DailyDay {
    std::chrono::sys_days day;
    bool late = false;
    bool operator==(const DailyDay&) const = default;
};

// The time left until the next puzzle of the day (00:00 UTC), in whole minutes rounded
// up: from 1 just before midnight to 1440 at midnight.
std::chrono::minutes untilNextDailyPuzzle(std::chrono::system_clock::time_point now);
// The same as a player reads it: "7h 05m".
std::string formatUntilNextDaily(std::chrono::system_clock::time_point now);
// The latest day from `today` back over `days` days whose puzzle of the day is `id`.
std::optional<std::chrono::sys_days> dayOfDailyPuzzle(const PuzzleId& id, std::chrono::sys_days today, int days);

// Reads a date "YYYY-MM-DD" of the Gregorian calendar (years 1970 to 9999).
std::optional<std::chrono::sys_days> parseDate(std::string_view text, std::string* why = nullptr);
std::string formatDate(std::chrono::sys_days day);

// The pars (fewest slides) a difficulty takes on a board size, both ends included.
struct ParBand {
    int least = 0;
    int most = 0;
};
ParBand parBand(ivec2 size, Difficulty difficulty);

// A fresh puzzle ready to play: its goal grid, the scrambled start and a shortest
// solution from there (its length is the par, within the band of the difficulty).
struct FreshPuzzle {
    PuzzleId id;
    LetterGrid goal;
    LetterGrid start;
    std::vector<Move> solution;
};

// Makes the puzzle an ID names: the grid from the size and seed, then scrambles drawn
// from the seed one after another until the solver, on a budget counted in positions
// (the same on every machine), proves one's par within the band. A grid on which no
// scramble in the band turns up is followed by the next grid of the seed's sequence.
FreshPuzzle makeFreshPuzzle(const PuzzleId& id);
