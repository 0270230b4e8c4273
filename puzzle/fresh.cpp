#include "puzzle/fresh.h"

#include <algorithm>
#include <random>

#include "math/random.h"
#include "puzzle/generator.h"
#include "puzzle/solver.h"

namespace {

constexpr char difficultyLetters[] = {'E', 'M', 'H'};

bool fail(std::string* why, std::string text) {
    if (why) *why = std::move(text);
    return false;
}

// A run of 1 to `most` decimal digits, read into `value`; moves `text` past it.
bool readNumber(std::string_view& text, int most, uint32_t& value) {
    size_t n = 0;
    value = 0;
    while (n < text.size() && text[n] >= '0' && text[n] <= '9') {
        if (static_cast<int>(++n) > most) return false;
        value = value * 10 + static_cast<uint32_t>(text[n - 1] - '0');
    }
    text.remove_prefix(n);
    return n > 0;
}

// `wanted` itself, or its other case when `eitherCase` (only ever a letter).
bool readChar(std::string_view& text, char wanted, bool eitherCase = false) {
    if (text.empty() || (text[0] != wanted && !(eitherCase && (text[0] | 0x20) == (wanted | 0x20)))) return false;
    text.remove_prefix(1);
    return true;
}

}  // namespace

uint32_t newSeed() {
    std::random_device device;
    return device() % (maxSeed + 1);
}

std::string formatPuzzleId(const PuzzleId& id) {
    return std::to_string(id.size.x) + "x" + std::to_string(id.size.y) + "-" +
           difficultyLetters[static_cast<int>(id.difficulty)] + "-" + std::to_string(id.seed);
}

std::optional<PuzzleId> parsePuzzleId(std::string_view text, std::string* why) {
    const std::string quoted = "\"" + std::string(text.substr(0, 40)) + "\"";
    const std::string format = " (want COLUMNSxROWS-E|M|H-SEED, e.g. 5x7-M-8231)";
    PuzzleId id;
    uint32_t columns = 0, rows = 0, seed = 0;
    std::string_view rest = text;
    if (!readNumber(rest, 2, columns) || !readChar(rest, 'x', true) || !readNumber(rest, 2, rows) ||
        !readChar(rest, '-') || rest.empty()) {
        fail(why, "puzzle ID " + quoted + " is malformed" + format);
        return std::nullopt;
    }
    const char letter = static_cast<char>(rest[0] & ~0x20);
    const char* found = std::find(std::begin(difficultyLetters), std::end(difficultyLetters), letter);
    rest.remove_prefix(1);
    if (found == std::end(difficultyLetters) || !readChar(rest, '-') || !readNumber(rest, 9, seed) || !rest.empty()) {
        fail(why, "puzzle ID " + quoted + " is malformed" + format);
        return std::nullopt;
    }
    id.size = ivec2(static_cast<int>(columns), static_cast<int>(rows));
    if (std::find(std::begin(freshSizes), std::end(freshSizes), id.size) == std::end(freshSizes)) {
        fail(why, "puzzle ID " + quoted + " has no such size (sizes: 3x3 3x4 4x4 4x5 4x6 5x7 6x9)");
        return std::nullopt;
    }
    if (seed > maxSeed) {
        fail(why, "puzzle ID " + quoted + " has a seed above " + std::to_string(maxSeed));
        return std::nullopt;
    }
    id.difficulty = static_cast<Difficulty>(found - std::begin(difficultyLetters));
    id.seed = seed;
    return id;
}

PuzzleId dailyPuzzle(std::chrono::sys_days day) {
    const std::chrono::weekday weekday{day};
    // Monday is the smallest board.
    const int size = static_cast<int>((weekday.c_encoding() + 6) % 7);
    SplitMix64 random(static_cast<uint64_t>(day.time_since_epoch().count()) ^ 0x5641524E4F4B4441ull);
    return PuzzleId{freshSizes[size], Difficulty::Medium, random.below(maxSeed + 1)};
}

std::chrono::minutes untilNextDailyPuzzle(std::chrono::system_clock::time_point now) {
    const auto next = std::chrono::floor<std::chrono::days>(now) + std::chrono::days(1);
    return std::chrono::ceil<std::chrono::minutes>(next - now);
}

std::string formatUntilNextDaily(std::chrono::system_clock::time_point now) {
    const int left = static_cast<int>(untilNextDailyPuzzle(now).count());
    const std::string minutes = std::to_string(left % 60);
    return std::to_string(left / 60) + "h " + (minutes.size() < 2 ? "0" : "") + minutes + "m";
}

std::optional<std::chrono::sys_days> dayOfDailyPuzzle(const PuzzleId& id, std::chrono::sys_days today, int days) {
    for (int back = 0; back < days; ++back)
        if (dailyPuzzle(today - std::chrono::days(back)) == id) return today - std::chrono::days(back);
    return std::nullopt;
}

std::optional<std::chrono::sys_days> parseDate(std::string_view text, std::string* why) {
    const std::string quoted = "\"" + std::string(text.substr(0, 40)) + "\"";
    uint32_t y = 0, m = 0, d = 0;
    std::string_view rest = text;
    if (text.size() != 10 || !readNumber(rest, 4, y) || !readChar(rest, '-') || !readNumber(rest, 2, m) ||
        !readChar(rest, '-') || !readNumber(rest, 2, d) || !rest.empty()) {
        fail(why, "date " + quoted + " is malformed (want YYYY-MM-DD, e.g. 2026-12-13)");
        return std::nullopt;
    }
    const std::chrono::year_month_day date{std::chrono::year(static_cast<int>(y)), std::chrono::month(m),
                                           std::chrono::day(d)};
    if (!date.ok() || y < 1970) {
        fail(why, "date " + quoted + " is not a day of the calendar from 1970 on");
        return std::nullopt;
    }
    return std::chrono::sys_days(date);
}

std::string formatDate(std::chrono::sys_days day) {
    const std::chrono::year_month_day date{day};
    char text[16];
    std::snprintf(text, sizeof text, "%04d-%02u-%02u", static_cast<int>(date.year()),
                  static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()));
    return text;
}

ParBand parBand(ivec2 size, Difficulty difficulty) {
    // Rows: the sizes of freshSizes; columns: Easy, Medium, Hard.
    // Easy wants a glance, Medium some planning, Hard a plan that must be held through
    // slides that undo lit tiles. Proving a par of 8 on the larger boards takes the
    // solver seconds, and one of 7 on the two largest most of a second, so their
    // Hard stops at 7 and 6.
    static constexpr ParBand bands[freshSizeCount][3] = {
        {{2, 3}, {4, 5}, {6, 7}},  // 3x3
        {{2, 3}, {4, 5}, {6, 8}},  // 3x4
        {{2, 3}, {4, 5}, {6, 7}},  // 4x4
        {{2, 3}, {4, 5}, {6, 7}},  // 4x5
        {{2, 3}, {4, 5}, {6, 7}},  // 4x6
        {{2, 3}, {4, 5}, {6, 6}},  // 5x7
        {{2, 3}, {4, 5}, {6, 6}},  // 6x9
    };
    const int row = static_cast<int>(std::find(std::begin(freshSizes), std::end(freshSizes), size) - freshSizes);
    return bands[std::min(row, freshSizeCount - 1)][static_cast<int>(difficulty)];
}

namespace {

// Enough for the solver to prove the par of any scramble of a band's length.
constexpr int64_t gradingPositions = 250'000;
// Scrambles tried on one grid before the next grid is taken.
constexpr int scramblesPerGrid = 24;

// `steps` random slides from the goal, none undoing the one before; `undo` gets the
// slides that take them back, in order.
LetterGrid scramble(const LetterGrid& goal, int steps, SplitMix64& random, std::vector<Move>& undo) {
    LetterGrid grid = goal;
    undo.clear();
    Move last{ivec2(-1, -1), Up};
    for (int k = 0; k < steps;) {
        // One draw a statement: the order of a call's arguments is the compiler's
        // choice (GCC and Clang differ), and the row is drawn before the column.
        const Direction direction = static_cast<Direction>(random.below(4));
        const int row = static_cast<int>(random.below(static_cast<uint32_t>(goal.rowCount)));
        const int column = static_cast<int>(random.below(static_cast<uint32_t>(goal.columnCount)));
        const Move move{ivec2(column, row), direction};
        const Move back = inverse(last);
        const bool sameLine = movesRow(direction) ? move.cell.y == back.cell.y : move.cell.x == back.cell.x;
        if (k > 0 && direction == back.direction && sameLine) continue;
        applyMove(grid, move);
        undo.insert(undo.begin(), inverse(move));
        last = move;
        ++k;
    }
    return grid;
}

}  // namespace

FreshPuzzle makeFreshPuzzle(const PuzzleId& id) {
    const ParBand band = parBand(id.size, id.difficulty);
    FreshPuzzle puzzle;
    puzzle.id = id;
    SplitMix64 sequence(id.seed);
    SolveBudget budget;
    budget.positions = gradingPositions;
    SolverMemory memory;
    for (uint64_t gridSeed = id.seed;; gridSeed = sequence.next() >> 16) {
        puzzle.goal = generateGrid(id.size.x, id.size.y, gridSeed);
        SplitMix64 random(gridSeed * 4 + static_cast<uint64_t>(id.difficulty) + 1);
        for (int attempt = 0; attempt < scramblesPerGrid; ++attempt) {
            // The band's top length: the par is never above it, and often at it. On the
            // 3x3 board most scrambles fold back to a shorter par, so it takes one more.
            const int steps = band.most + (id.size.x * id.size.y < 12 ? 1 : 0);
            std::vector<Move> back;
            puzzle.start = scramble(puzzle.goal, steps, random, back);
            Solution solution = solveBoard(puzzle.goal, puzzle.start, budget, back, &memory);
            const int par = static_cast<int>(solution.moves.size());
            if (!solution.optimal || par < band.least || par > band.most) continue;
            puzzle.solution = std::move(solution.moves);
            return puzzle;
        }
    }
}
