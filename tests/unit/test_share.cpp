// The line a solve is shared as.
#include <gtest/gtest.h>

#include "progress/share.h"

// Builds a summary for each kind of solve and compares its shared line whole, byte for byte. The
// rows fix which parts appear: the star needs par or better without a hint, the streak belongs to
// a daily played on its day, and a par of 0 is left out.
TEST(ShareLine, EachKindOfPuzzleInItsOwnWords) {
    using namespace std::chrono;
    const sys_days day = sys_days(year(2026) / 12 / 14);
    const PuzzleId fresh{ivec2(4, 4), Difficulty::Medium, 52458};
    const PuzzleId daily = dailyPuzzle(day);
    // The summary's first number is the level counted from 0, so 60 reads \"level 61\", and -1
    // where the puzzle is not a level. A fresh puzzle shows no streak even when given 5, and a
    // hinted level loses its star without the word \"hinted\".
    const struct {
        const char* name;
        SolveSummary solve;
        const char* line;
    } cases[] = {
        {"daily at par",
         {-1, daily, DailyDay{day}, 8, 8, false, 3},
         "Varnok daily 2026-12-14: 8 moves, par 8 \u2605, streak 3"},
        {"daily under par",
         {-1, daily, DailyDay{day}, 7, 8, false, 1},
         "Varnok daily 2026-12-14: 7 moves, par 8 \u2605, streak 1"},
        {"daily hinted",
         {-1, daily, DailyDay{day}, 11, 8, true, 3},
         "Varnok daily 2026-12-14: 11 moves, par 8, hinted, streak 3"},
        {"daily hinted at par",
         {-1, daily, DailyDay{day}, 8, 8, true, 3},
         "Varnok daily 2026-12-14: 8 moves, par 8, hinted, streak 3"},
        {"daily over par",
         {-1, daily, DailyDay{day}, 9, 8, false, 3},
         "Varnok daily 2026-12-14: 9 moves, par 8, streak 3"},
        {"fresh over par", {-1, fresh, {}, 12, 10, false, 5}, "Varnok 4x4-M-52458: 12 moves, par 10"},
        {"fresh at par", {-1, fresh, {}, 10, 10, false, 0}, "Varnok 4x4-M-52458: 10 moves, par 10 \u2605"},
        {"fresh hinted", {-1, fresh, {}, 10, 10, true, 0}, "Varnok 4x4-M-52458: 10 moves, par 10, hinted"},
        {"level", {60, {}, {}, 90, 84, false, 0}, "Varnok level 61: 90 moves, par 84"},
        {"past day played late",
         {-1, daily, DailyDay{day, true}, 8, 8, false, 3},
         "Varnok daily 2026-12-14 (late): 8 moves, par 8 \u2605"},
        {"level at par with a hint", {0, {}, {}, 1, 1, true, 0}, "Varnok level 1: 1 move, par 1"},
        {"no par known", {74, {}, {}, 30, 0, false, 0}, "Varnok level 75: 30 moves"},
    };
    for (const auto& c : cases) EXPECT_EQ(shareLine(c.solve), c.line) << c.name;
    // The star is U+2605 in UTF-8.
    EXPECT_EQ(std::string("\u2605"), "\xE2\x98\x85");
}
