// Fresh puzzles as rules: the shipped word list, the grid generator, puzzle IDs and
// the puzzle of the day. No window, no device.
#include <gtest/gtest.h>

#include <array>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "progress/freshrecord.h"
#include "puzzle/fresh.h"
#include "puzzle/generator.h"
#include "puzzle/levels.h"
#include "puzzle/words.h"

namespace {

// Writes a grid in the notation parseLevel reads, a dash after each row, the last included: a 3x3
// grid gives 12 characters. The length is passed to std::string because a row is taken by its
// width, not up to an ending zero. The golden boards below are compared in exactly this form.
std::string text(const LetterGrid& grid) {
    std::string out;
    for (int r = 0; r < grid.rowCount; ++r) out += std::string(grid.cells[r], grid.columnCount) + "-";
    return out;
}

// Letters joined up, across and down.
bool oneShape(const LetterGrid& grid) {
    std::vector<ivec2> todo;
    std::set<std::pair<int, int>> seen;
    int letters = 0;
    for (int r = 0; r < grid.rowCount; ++r)
        for (int c = 0; c < grid.columnCount; ++c)
            if (grid.cells[r][c] != blankCell) {
                ++letters;
                if (todo.empty()) todo.push_back(ivec2(c, r)), seen.insert({c, r});
            }
    for (size_t i = 0; i < todo.size(); ++i)
        for (ivec2 step : {ivec2(1, 0), ivec2(-1, 0), ivec2(0, 1), ivec2(0, -1)}) {
            ivec2 next(todo[i].x + step.x, todo[i].y + step.y);
            // The order matters: contains keeps at from reading outside the grid, and the insert
            // comes last so that only letters are marked as seen.
            if (grid.contains(next) && grid.at(next) != blankCell && seen.insert({next.x, next.y}).second)
                todo.push_back(next);
        }
    return letters > 0 && static_cast<int>(todo.size()) == letters;
}

}  // namespace

TEST(WordList, HoldsCommonWordsOnlyInOrder) {
    for (int length = shortestWord; length <= longestWord; ++length) {
        ASSERT_GT(wordCount(length), 20) << length;
        // The words of one length stand end to end with nothing between them, so the string's size
        // must divide evenly: a remainder would mean a word cut short or one of the wrong length.
        EXPECT_EQ(shippedWords[length].size() % length, 0u);
        // Strictly less, so a word listed twice fails as well as one out of order.
        for (int i = 1; i < wordCount(length); ++i) ASSERT_LT(wordAt(length, i - 1), wordAt(length, i)) << length;
        for (char letter : shippedWords[length]) ASSERT_TRUE(letter >= 'A' && letter <= 'Z');
    }
    // CAT is accepted here and cat refused in the next list, so a caller has to pass capitals.
    for (const char* word : {"AT", "CAT", "HOUSE", "BUTTERFLY", "ZOO"}) EXPECT_TRUE(isWord(word)) << word;
    // Abbreviations and names (from scowl's other lists), excluded words, wrong lengths.
    for (const char* word : {"WMD", "UG", "NORWAY", "MOJAVE", "TV", "MS", "BITCH", "A", "", "cat", "UNDERSTANDING"})
        EXPECT_FALSE(isWord(word)) << word;
}

TEST(Generator, EveryRunIsADifferentShippedWordOnEverySize) {
    std::vector<ivec2> sizes(std::begin(freshSizes), std::end(freshSizes));
    // The smallest and largest sides it takes, besides the puzzles' own.
    for (ivec2 size : {ivec2(2, 2), ivec2(2, 9), ivec2(9, 2), ivec2(9, 9)}) sizes.push_back(size);
    for (ivec2 size : sizes)
        for (uint64_t seed : {0ull, 1ull, 2ull, 77ull, 4242ull, 99999ull}) {
            // Columns come first, then rows, as in an ID: 5x7 is five wide and seven high.
            const LetterGrid grid = generateGrid(size.x, size.y, seed);
            // Prints the whole grid with a failure below, so that a bad word can be seen where it
            // stands.
            SCOPED_TRACE(text(grid));
            ASSERT_EQ(grid.columnCount, size.x);
            ASSERT_EQ(grid.rowCount, size.y);
            // gridWords gives the runs read across and down, so this also catches letters that
            // form a word by accident of standing side by side.
            const std::vector<std::string> words = gridWords(grid);
            ASSERT_GE(words.size(), 2u);
            for (const std::string& word : words) EXPECT_TRUE(isWord(word)) << word;
            // A set drops repeats, so equal sizes mean that no word is in the grid twice.
            EXPECT_EQ(std::set<std::string>(words.begin(), words.end()).size(), words.size());
            EXPECT_TRUE(oneShape(grid));
            for (int r = 0; r < grid.rowCount; ++r)
                for (int c = 0; c < grid.columnCount; ++c)
                    EXPECT_TRUE(grid.cells[r][c] == blankCell || (grid.cells[r][c] >= 'A' && grid.cells[r][c] <= 'Z'));
        }
}

// Together with the sizes added in the test above this pins the limits: each side from 2 to 9. One
// side out of range is enough, as 10x9 and 2x20 show, and the refusal is an exception rather than
// an empty grid.
TEST(Generator, RefusesSizesItCannotFill) {
    for (ivec2 size : {ivec2(1, 5), ivec2(5, 1), ivec2(10, 9), ivec2(9, 10), ivec2(12, 12), ivec2(2, 20), ivec2(0, 0)})
        EXPECT_THROW(generateGrid(size.x, size.y, 1), std::invalid_argument) << size.x << "x" << size.y;
}

TEST(Generator, SameSeedSameGridOtherSeedsOtherGrids) {
    for (ivec2 size : freshSizes) {
        // Two separate calls, so anything carried over from one run to the next, such as a shared
        // random state, would show as a difference.
        EXPECT_EQ(text(generateGrid(size.x, size.y, 31)), text(generateGrid(size.x, size.y, 31)));
        std::set<std::string> grids;
        for (uint64_t seed = 0; seed < 8; ++seed) grids.insert(text(generateGrid(size.x, size.y, seed)));
        // Eight seeds must give eight different grids; one repeat would leave seven in the set.
        EXPECT_EQ(grids.size(), 8u) << size.x << "x" << size.y;
    }
}

TEST(Generator, RunsAreReadAcrossThenDown) {
    // The rows are BRAT, O___, WENT, _W_O, LEFT and _S_E. Down the first column B, O, W make BOW,
    // while the L below the gap stands alone and is no run. The second gives EWES after a lone R,
    // the third has single letters only, and the fourth gives TOTE.
    const LetterGrid grid = *parseLevel("BRAT-O___-WENT-_W_O-LEFT-_S_E");
    EXPECT_EQ(gridWords(grid), (std::vector<std::string>{"BRAT", "WENT", "LEFT", "BOW", "EWES", "TOTE"}));
}

// Reading takes either case for the x and the difficulty letter, but writing gives one form,
// 5x7-H-8231. That matters because the record uses the written form as its key for bests and pars.
TEST(PuzzleIds, FormatAndParseBothWays) {
    const PuzzleId id{ivec2(5, 7), Difficulty::Hard, 8231};
    EXPECT_EQ(formatPuzzleId(id), "5x7-H-8231");
    EXPECT_EQ(parsePuzzleId("5x7-H-8231"), id);
    EXPECT_EQ(parsePuzzleId("5X7-h-8231"), id);
    EXPECT_EQ(parsePuzzleId("3x3-E-0"), (PuzzleId{ivec2(3, 3), Difficulty::Easy, 0}));
    EXPECT_EQ(parsePuzzleId("6x9-M-99999"), (PuzzleId{ivec2(6, 9), Difficulty::Medium, 99999}));
}

TEST(PuzzleIds, MalformedOrImpossibleSayWhy) {
    // Three kinds of refusal, told apart by a piece of the message: text of the wrong shape, a
    // well-formed size that is not offered, and a seed above the limit. 5x7 is offered and 7x5 is
    // not, so the sides cannot be swapped.
    const struct {
        const char* text;
        const char* why;
    } cases[] = {
        {"", "malformed"},           {"5x7", "malformed"},
        {"5x7-M", "malformed"},      {"5x7-M-", "malformed"},
        {"5x7-Q-1", "malformed"},    {"5x7-M-1-", "malformed"},
        {"5x7-M-12a", "malformed"},  {" 5x7-M-1", "malformed"},
        {"5*7-M-1", "malformed"},    {"5x7-M--1", "malformed"},
        {"123x4-M-1", "malformed"},  {"5x7-M-1234567890", "malformed"},
        {"3x3MMM5", "malformed"},    {"3x3-MM5", "malformed"},  // no letter stands for a dash
        {"5x5-M-1", "no such size"}, {"7x5-M-1", "no such size"},
        {"0x0-E-1", "no such size"}, {"5x7-M-100000", "above 99999"},
    };
    for (const auto& c : cases) {
        // Made anew for each case, so that a message from the case before cannot pass for this
        // one's.
        std::string why;
        EXPECT_FALSE(parsePuzzleId(c.text, &why)) << c.text;
        EXPECT_NE(why.find(c.why), std::string::npos) << c.text << ": " << why;
        // The reason has to stay on one line, whatever text was passed in.
        EXPECT_EQ(why.find('\n'), std::string::npos);
    }
}

TEST(DailyPuzzle, OnePerDateMediumSizeByWeekday) {
    // 2026-12-14 is a Monday: the smallest board, going up to the largest on Sunday.
    const std::chrono::sys_days monday = *parseDate("2026-12-14");
    // Collects the week's seeds; a set, so that two days sharing one would show in the count.
    std::set<uint32_t> seeds;
    for (int d = 0; d < 7; ++d) {
        const PuzzleId daily = dailyPuzzle(monday + std::chrono::days(d));
        // The weekday is the index into freshSizes, Monday 0 to Sunday 6, so that array needs its
        // seven entries in this order. Reordering it would change the puzzle of every day.
        EXPECT_EQ(daily.size, freshSizes[d]);
        EXPECT_EQ(daily.difficulty, Difficulty::Medium);
        EXPECT_LE(daily.seed, maxSeed);
        seeds.insert(daily.seed);
    }
    EXPECT_EQ(seeds.size(), 7u);
    // A week later the size comes round again, but the seed must not, or the same board would
    // return each Monday.
    EXPECT_EQ(dailyPuzzle(monday + std::chrono::days(7)).size, freshSizes[0]);
    EXPECT_NE(dailyPuzzle(monday + std::chrono::days(7)).seed, dailyPuzzle(monday).seed);
    EXPECT_EQ(formatDate(monday), "2026-12-14");
}

TEST(DailyPuzzle, BadDatesSayWhy) {
    // "malformed" is for text that is not four digits, two and two with dashes between; "calendar"
    // is for text of that shape naming no usable day. 2026 is no leap year, so its 29 February
    // falls in the second group, and so does the last day of 1969.
    const struct {
        const char* text;
        const char* why;
    } cases[] = {
        {"", "malformed"},           {"2026-1-05", "malformed"},   {"2026/12/13", "malformed"},
        {"20261213", "malformed"},   {"2026-12-13x", "malformed"}, {"today", "malformed"},
        {"2026-02-29", "calendar"},  {"2026-13-01", "calendar"},   {"2026-00-10", "calendar"},
        {"1969-12-31", "calendar"},  {"2026-04-31", "calendar"},   {"2026M12M13", "malformed"},
        {"2026-12M13", "malformed"},
    };
    for (const auto& c : cases) {
        std::string why;
        EXPECT_FALSE(parseDate(c.text, &why)) << c.text;
        EXPECT_NE(why.find(c.why), std::string::npos) << c.text << ": " << why;
    }
    // The accepted neighbours of two refusals above: 2028 is a leap year, and 1970-01-01 is the
    // earliest day taken, one after the refused 1969-12-31.
    EXPECT_TRUE(parseDate("2028-02-29"));
    EXPECT_TRUE(parseDate("1970-01-01"));
}

namespace {

// Turns moves into plain numbers, x, y and direction, so that two histories can be compared whole
// and in order with one EXPECT_EQ.
std::vector<std::array<int, 3>> slides(const MoveHistory& history) {
    std::vector<std::array<int, 3>> out;
    for (const Move& m : history) out.push_back({m.cell.x, m.cell.y, m.direction});
    return out;
}

// Nothing here checks that the day exists, so pass real dates only; parseDate is the one that
// refuses the others.
std::chrono::sys_days day(int y, unsigned m, unsigned d) {
    return std::chrono::sys_days(std::chrono::year(y) / std::chrono::month(m) / std::chrono::day(d));
}

}  // namespace

TEST(FreshRecordFile, WrittenAndReadBackWhole) {
    FreshRecord record;
    UnfinishedFresh u;
    u.id = PuzzleId{ivec2(3, 3), Difficulty::Hard, 42};
    // Nine cells for a 3x3 board, row after row without dashes, the blank written as an
    // underscore. A board kept with a different count of cells is refused on reading.
    u.letters = "ABC_DEFGH";
    u.history = {Move{ivec2(1, 2), Left}, Move{ivec2(0, 0), Down}};
    u.daily = true;
    u.hinted = true;
    const UnfinishedFresh older{PuzzleId{ivec2(4, 4), Difficulty::Easy, 7}, "ABCDEFGHIJKLMNO_", {}, false, false};
    // The order carries meaning: newest first, and the file must keep it.
    record.unfinished = {u, older};
    // The two numbers are the fewest slides at all and the fewest without a hint. 0 in the second
    // place means not yet solved without one, as for 6x9-E-0.
    record.best = {{"3x3-H-42", LevelScore{7, 9}}, {"6x9-E-0", LevelScore{3, 0}}};
    record.par = {{"3x3-H-42", 7}};
    record.dailySolved = {{day(2026, 12, 12), 5}, {day(2026, 12, 13), 4}};
    record.lateSolved = {{day(2026, 12, 1), 9}};
    // After the letters comes the number of moves, then x, y and direction for each. So "2 1 2 2 0
    // 0 1" is two moves: Left at column 1, row 2, then Down at column 0, row 0. The check asks
    // rfind for position 0, which matches at the very start of the text or not at all.
    const std::string text = serializeFresh(record);
    // The newest as the game before wrote its only one, the older ones as lines that game keeps.
    EXPECT_EQ(text.rfind("varnok fresh puzzles 1\ndaily-unfinished 3x3-H-42 ABC_DEFGH 2 1 2 2 0 0 1 hinted\n"
                         "older-unfinished 4x4-E-7 ABCDEFGHIJKLMNO_ 0\n",
                         0),
              0u)
        << text;
    FreshRecord back;
    // parseFresh returns what it has to complain of; an empty string means that every line was
    // taken or kept.
    EXPECT_EQ(parseFresh(text, back), "");
    ASSERT_EQ(back.unfinished.size(), 2u);
    EXPECT_EQ(back.unfinished[0].id, u.id);
    EXPECT_EQ(back.unfinished[0].letters, u.letters);
    EXPECT_EQ(slides(back.unfinished[0].history), slides(u.history));
    EXPECT_TRUE(back.unfinished[0].daily);
    EXPECT_TRUE(back.unfinished[0].hinted);
    EXPECT_EQ(back.unfinished[1].id, older.id);
    EXPECT_EQ(back.unfinished[1].letters, older.letters);
    EXPECT_FALSE(back.unfinished[1].daily || back.unfinished[1].hinted);
    // Asserted before the lookups below, because [] on a map adds a missing key, and a lost entry
    // would then read as zeros.
    ASSERT_EQ(back.best.size(), 2u);
    EXPECT_EQ(back.best["3x3-H-42"].best, 7);
    EXPECT_EQ(back.best["3x3-H-42"].bestUnhelped, 9);
    EXPECT_EQ(back.best["6x9-E-0"].best, 3);
    EXPECT_EQ(back.best["6x9-E-0"].bestUnhelped, 0);
    EXPECT_EQ(back.par, record.par);
    EXPECT_EQ(back.dailySolved, record.dailySolved);
    EXPECT_EQ(back.lateSolved, record.lateSolved);
    // later holds the lines this game does not know. Any here would mean that the writer puts out
    // something its own reader cannot read.
    EXPECT_TRUE(back.later.empty());
}

// What the game before this one (one unfinished puzzle, no pars, no days solved late)
// wrote is read whole; what it makes of this game's file is the newest unfinished
// puzzle, with the rest kept as a later game's lines, in their order.
TEST(FreshRecordFile, OneUnfinishedOfTheGameBeforeReadsAndItsReaderKeepsTheRest) {
    FreshRecord before;
    EXPECT_EQ(parseFresh("varnok fresh puzzles 1\nunfinished 3x3-E-1 ABCDEFGH_ 1 0 0 1\nbest 3x3-E-2 4\n"
                         "daily 2026-12-13 4\n",
                         before),
              "");
    // Has to stop the test when it fails, since the next lines read element 0.
    ASSERT_EQ(before.unfinished.size(), 1u);
    EXPECT_EQ(formatPuzzleId(before.unfinished[0].id), "3x3-E-1");
    EXPECT_EQ(before.unfinished[0].history.size(), 1u);
    // The same file after this game kept one more: written by the game before again
    // with a newer puzzle of its own, and one of ours it resumed and left again.
    const std::string rewritten =
        "varnok fresh puzzles 1\nunfinished 3x3-E-1 ABCDEFGH_ 2 0 0 1 0 0 1\nbest 3x3-E-2 4\n"
        "older-unfinished 3x3-E-1 ABCDEFGH_ 1 0 0 1\nolder-daily-unfinished 3x3-M-5 ABCDEFGH_ 0\n";
    FreshRecord after;
    EXPECT_EQ(parseFresh(rewritten, after), "") << "a stale older line of the same ID is no damage";
    // Three unfinished lines come in and two puzzles come out: the second 3x3-E-1, with one move,
    // gives way to the first, with two. The daily mark of 3x3-M-5 comes from the line's first
    // word.
    ASSERT_EQ(after.unfinished.size(), 2u);
    EXPECT_EQ(after.unfinished[0].history.size(), 2u) << "the newer line wins";
    EXPECT_EQ(formatPuzzleId(after.unfinished[1].id), "3x3-M-5");
    EXPECT_TRUE(after.unfinished[1].daily);
}

TEST(FreshRecordFile, DamagedLinesAreLeftOutTheRestKept) {
    const std::string head = "varnok fresh puzzles 1\n", good = "best 3x3-E-1 4\n";
    // The message counts damaged lines, and each is dropped on its own. A line starting with an
    // unknown word is not damage but a later game's. The header decides over the whole file:
    // version 1 or above is read, while 0, x or extra words after the number mean that nothing is
    // taken, good lines included.
    const struct {
        std::string text;
        const char* said;  // "" when all was taken
        size_t bestKept;
        size_t unfinishedKept;
    } cases[] = {
        {head + good, "", 1, 0},
        {head + good + "\n", "", 1, 0},
        {"", "nothing in it was taken", 0, 0},
        {"varnok fresh puzzles 2\n" + good, "", 1, 0},  // a later version: what it knows is taken
        {"varnok fresh puzzles 0\n" + good, "nothing in it was taken", 0, 0},
        {"varnok fresh puzzles x\n" + good, "nothing in it was taken", 0, 0},
        {"varnok fresh puzzles 1 more\n" + good, "nothing in it was taken", 0, 0},
        {head + good + "best 3x3-E-1\n", "1 line", 1, 0},
        {head + good + "best 9x9-E-1 4\n", "1 line", 1, 0},
        {head + good + "best 3x3-E-2 0\n", "1 line", 1, 0},
        {head + good + "best 3x3-E-2 4 more\n", "1 line", 1, 0},
        {head + good + "best 3x3-E-2 4 unhelped 6\n", "", 2, 0},
        {head + good + "best 3x3-E-2 4 unhelped 3\n", "1 line", 1, 0},  // fewer than the best
        {head + good + "best 3x3-E-2 4 unhelped\n", "1 line", 1, 0},
        {head + good + "daily 2026-02-30 4\nbest\n", "2 lines", 1, 0},
        {head + good + "streak-freeze 2\n", "", 1, 0},  // a later game's record
        {head + "unfinished 3x3-E-1 ABCDEFGH_ 1 0 0 1\n" + good, "", 1, 1},
        {head + "unfinished 3x3-E-1 ABCDEFGH_ 1 0 0 1 hinted\n", "", 0, 1},
        {head + "unfinished 3x3-E-1 ABCDEFGH_ 1 0 0 1 helped\n", "1 line", 0, 0},
        {head + "unfinished 3x3-E-1 ABCDEFGH_ 2 0 0 1\n", "1 line", 0, 0},      // a move short
        {head + "unfinished 3x3-E-1 ABCDEFGH_ 1 0 0 7\n", "1 line", 0, 0},      // no such direction
        {head + "unfinished 3x3-E-1 ABCDEFGH 0\n", "1 line", 0, 0},             // a letter short
        {head + "unfinished 3x3-E-1 ABCDEFGH_ 99999999999\n", "1 line", 0, 0},  // an endless history
        // Several unfinished, newest first; a damaged one among them is left out alone.
        {head + "unfinished 3x3-E-1 ABCDEFGH_ 0\nunfinished 3x3-E-2 ABCDEFGH_ 0\n", "", 0, 2},
        {head + "unfinished 3x3-E-1 ABCDEFGH_ 0\nolder-unfinished 3x3-E-2 ABCDEFGH_ 1 0 0 9\n" +
             "older-daily-unfinished 3x3-M-3 ABCDEFGH_ 0 hinted\n",
         "1 line", 0, 2},
        {head + "older-unfinished 3x3-E-2 ABCDEFGH 0\n", "1 line", 0, 0},
        {head + "older-unfinished 9x9-E-2 ABCDEFGH_ 0\n", "1 line", 0, 0},
        {head + "par 3x3-E-1 6\npar 3x3-E-2 0\npar 3x3-Q-3 5\npar 3x3-E-4 5 6\n", "3 lines", 0, 0},
        {head + "late-daily 2026-12-01 4\nlate-daily 2026-13-01 4\nlate-daily 2026-12-02\n", "2 lines", 0, 0},
    };
    for (const auto& c : cases) {
        FreshRecord record;
        const std::string said = parseFresh(c.text, record);
        // Finding "" succeeds in any text, so for the cases without a complaint this proves
        // nothing; the next check does, by asking that the message be empty exactly when none is
        // expected.
        EXPECT_NE(said.find(c.said), std::string::npos) << c.text << ": " << said;
        EXPECT_EQ(said.empty(), *c.said == 0) << c.text;
        EXPECT_EQ(record.best.size(), c.bestKept) << c.text;
        EXPECT_EQ(record.unfinished.size(), c.unfinishedKept) << c.text;
    }
}

// A solve keeps the best as a level's does: fewest slides, and fewest without a hint.
TEST(FreshRecordFile, ASolveKeepsTheBestHelpedOrNot) {
    // noteFreshSolved works on the global freshRecord, which outlives a test, so start from an
    // empty one: a best left over from elsewhere would change the numbers below.
    freshRecord = FreshRecord();
    const PuzzleId id{ivec2(4, 4), Difficulty::Medium, 8231};
    const UnfinishedFresh other{PuzzleId{ivec2(3, 3), Difficulty::Easy, 1}, "", {}, false, false};
    freshRecord.unfinished = {UnfinishedFresh{id, "", {}, false, true}, other};
    const auto today = day(2026, 12, 13);
    // Five slides against a par of five, with a hint, as the puzzle of the day. This one call also
    // takes the puzzle off the unfinished list and stores its par.
    noteFreshSolved(id, 5, 5, true, DailyDay{today});
    ASSERT_EQ(freshRecord.unfinished.size(), 1u) << "solved, it is no longer unfinished";
    EXPECT_EQ(freshRecord.unfinished[0].id, other.id) << "the others are";
    EXPECT_EQ(freshRecord.par.at("4x4-M-8231"), 5);
    // A reference to the entry in the record, not a copy, so the checks after each further solve
    // see the new numbers.
    const LevelScore& score = freshRecord.best["4x4-M-8231"];
    EXPECT_EQ(score.best, 5);
    EXPECT_EQ(score.bestUnhelped, 0) << "a hint helped";
    // The slides equal the par, yet it does not count: solvedAtPar goes by the solve without a
    // hint, and that is still 0.
    EXPECT_FALSE(solvedAtPar(score, 5));
    // Worse than the best but the first without a hint, so the two numbers part: 5 stays and 6 is
    // entered beside it. With no day given, the daily record is left alone.
    noteFreshSolved(id, 6, 5, false, std::nullopt);
    EXPECT_EQ(score.best, 5);
    EXPECT_EQ(score.bestUnhelped, 6);
    // Four slides without a hint beat both numbers, and the day's own entry goes from 5 down to 4.
    // Being under par counts as at par.
    noteFreshSolved(id, 4, 5, false, DailyDay{today});
    EXPECT_EQ(score.best, 4);
    EXPECT_EQ(score.bestUnhelped, 4);
    EXPECT_TRUE(solvedAtPar(score, 5));
    EXPECT_EQ(freshRecord.dailySolved.at(today), 4);
    // Three solves of one puzzle still make one entry.
    EXPECT_EQ(freshRecord.best.size(), 1u);
}

// A later game's version and records are written back as they were, after this game's.
TEST(FreshRecordFile, ALaterVersionIsKeptAsItWas) {
    // The best line stands between two unknown ones. It comes out ahead of both, they keep their
    // order, and the header still says 3: writing 1 would tell the later game that its own file is
    // an old one.
    const std::string text = "varnok fresh puzzles 3\nstreak-freeze 2 2026-12-01\nbest 3x3-E-1 4\nmedal gold\n";
    FreshRecord record;
    EXPECT_EQ(parseFresh(text, record), "");
    EXPECT_EQ(serializeFresh(record),
              "varnok fresh puzzles 3\nbest 3x3-E-1 4\nstreak-freeze 2 2026-12-01\nmedal gold\n");
}

TEST(FreshRecordFile, DailyStreaks) {
    FreshRecord record;
    const auto today = day(2026, 12, 13);
    EXPECT_EQ(dailyStats(record, today).solved, 0);
    // Two runs of three days, 30 November to 2 December and 10 to 12 December. The first crosses
    // the end of a month, so days have to be counted as dates, not by their number in the month.
    for (auto d : {day(2026, 11, 30), day(2026, 12, 1), day(2026, 12, 2), day(2026, 12, 10), day(2026, 12, 11),
                   day(2026, 12, 12)})
        record.dailySolved[d] = 5;
    DailyStats stats = dailyStats(record, today);  // today's not yet solved: yesterday's streak lives on
    EXPECT_EQ(stats.solved, 6);
    EXPECT_EQ(stats.streak, 3);
    EXPECT_EQ(stats.bestStreak, 3);
    // Joins on to the 10th, 11th and 12th: four days, which also beats the earlier best of three.
    record.dailySolved[today] = 4;
    stats = dailyStats(record, today);
    EXPECT_EQ(stats.streak, 4);
    EXPECT_EQ(stats.bestStreak, 4);
    // Seen from the 15th, neither that day nor the 14th is solved. One unsolved day is forgiven
    // while it is today; a second ends the streak.
    EXPECT_EQ(dailyStats(record, today + std::chrono::days(2)).streak, 0);  // a day missed
    // A solve while the clock was a year ahead, then the clock right again: the days up
    // to today still make the streak.
    record.dailySolved[today + std::chrono::days(365)] = 3;
    stats = dailyStats(record, today);
    // Six days, today and the one a year ahead: a day to come counts as solved, but the streak is
    // counted back from today and does not see it.
    EXPECT_EQ(stats.solved, 8);
    EXPECT_EQ(stats.streak, 4);
    record.dailySolved.erase(today);
    EXPECT_EQ(dailyStats(record, today).streak, 3) << "today's unsolved: yesterday's streak lives on";
}

// Ten unfinished puzzles are kept, newest first; the eleventh drops the oldest, and
// leaving one again makes it the newest without dropping any.
TEST(FreshRecordFile, TenUnfinishedKeptTheEleventhDropsTheOldest) {
    auto unfinished = [](uint32_t seed) {
        return UnfinishedFresh{PuzzleId{ivec2(3, 3), Difficulty::Easy, seed}, "ABCDEFGH_", {}, false, false};
    };
    // The seeds alone show the order, since size and difficulty are the same for all the puzzles
    // here.
    auto seeds = [](const FreshRecord& record) {
        std::vector<uint32_t> out;
        for (const UnfinishedFresh& u : record.unfinished) out.push_back(u.id.seed);
        return out;
    };
    FreshRecord record;
    // keepUnfinished returns what it had to drop, so an empty result means there was room. Each
    // one goes to the front, which is why 10 leads the list afterwards.
    for (uint32_t seed = 1; seed <= 10; ++seed) EXPECT_TRUE(keepUnfinished(record, unfinished(seed)).empty());
    EXPECT_EQ(seeds(record), (std::vector<uint32_t>{10, 9, 8, 7, 6, 5, 4, 3, 2, 1}));
    // The same ID with a move made, so that replacing the kept one can be told from merely moving
    // it to the front.
    UnfinishedFresh again = unfinished(3);
    again.history = {Move{ivec2(0, 0), Up}};
    EXPECT_TRUE(keepUnfinished(record, again).empty()) << "one kept already is replaced, not added";
    EXPECT_EQ(seeds(record), (std::vector<uint32_t>{3, 10, 9, 8, 7, 6, 5, 4, 2, 1}));
    EXPECT_EQ(record.unfinished[0].history.size(), 1u);
    const std::vector<UnfinishedFresh> dropped = keepUnfinished(record, unfinished(11));
    ASSERT_EQ(dropped.size(), 1u);
    EXPECT_EQ(dropped[0].id.seed, 1u) << "the oldest goes";
    // 1 was last and is gone; 3 is second because it was left again just before 11.
    EXPECT_EQ(seeds(record), (std::vector<uint32_t>{11, 3, 10, 9, 8, 7, 6, 5, 4, 2}));
    // Through the file and back, in the same order.
    FreshRecord back;
    EXPECT_EQ(parseFresh(serializeFresh(record), back), "");
    EXPECT_EQ(seeds(back), seeds(record));
    // Seed 3 stands second and still has its one move, so histories go with their puzzles through
    // the reordering and the file.
    EXPECT_EQ(back.unfinished[1].history.size(), 1u);
    // The game's own record says which one it dropped.
    freshRecord = record;
    // Capturing has to begin before the call that prints. The record is full with seed 2 last, so
    // that is the puzzle the message names.
    testing::internal::CaptureStderr();
    noteFreshUnfinished(unfinished(12));
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "varnok: 10 unfinished fresh puzzles are kept; the oldest, 3x3-E-2 (0 moves), is no longer kept\n");
    EXPECT_EQ(freshRecord.unfinished.size(), maxUnfinished);
    // Empties the global record again, so that ten unfinished puzzles do not stay behind for other
    // tests.
    freshRecord = FreshRecord();
}

// A past day played from the archive shows as solved there but counts in neither the
// days solved nor the streak; the same day solved on the day does.
TEST(FreshRecordFile, APastDayFromTheArchiveIsSolvedButNotInTheStreak) {
    freshRecord = FreshRecord();
    const auto today = day(2026, 12, 14);
    // Yesterday's puzzle, solved on its own day: DailyDay without the second value means not late.
    // The loop below passes true for the three days before it.
    noteFreshSolved(dailyPuzzle(today - std::chrono::days(1)), 6, 5, false, DailyDay{today - std::chrono::days(1)});
    for (int back = 2; back <= 4; ++back)
        noteFreshSolved(dailyPuzzle(today - std::chrono::days(back)), 9, 5, false,
                        DailyDay{today - std::chrono::days(back), true});
    // Four days in a row are solved, but three of them late, so one counts. Today is still open
    // and does not break the streak.
    const DailyStats stats = dailyStats(freshRecord, today);
    EXPECT_EQ(stats.solved, 1);
    EXPECT_EQ(stats.streak, 1);
    EXPECT_EQ(stats.bestStreak, 1) << "the days played late make no streak";
    const std::vector<ArchiveDay> days = archive(freshRecord, today);
    ASSERT_EQ(days.size(), static_cast<size_t>(archiveDays));
    EXPECT_EQ(days.back().day, today);
    // The list runs from the oldest day to today, and today is one of the archiveDays entries,
    // hence the minus one. A day so many back is therefore at size - 1 - back.
    EXPECT_EQ(days.front().day, today - std::chrono::days(archiveDays - 1));
    for (int back = 2; back <= 4; ++back) {
        const ArchiveDay& d = days[days.size() - 1 - back];
        EXPECT_EQ(d.state, DayState::Solved) << back;
        EXPECT_TRUE(d.late) << back;
        EXPECT_EQ(d.slides, 9);
    }
    // Second from the end is yesterday, the one solved on its day.
    EXPECT_FALSE(days[days.size() - 2].late);
    // Through the file: the late days stay apart from the days solved on the day.
    FreshRecord back;
    EXPECT_EQ(parseFresh(serializeFresh(freshRecord), back), "");
    EXPECT_EQ(dailyStats(back, today).solved, 1);
    EXPECT_EQ(back.lateSolved.size(), 3u);
    // Solved on its day after a late solve, the day counts.
    noteFreshSolved(dailyPuzzle(today), 5, 5, false, DailyDay{today});
    // Yesterday and today now make two; the three late days before them still add nothing.
    EXPECT_EQ(dailyStats(freshRecord, today).streak, 2);
    freshRecord = FreshRecord();
}

TEST(FreshRecordFile, ArchiveDaysMarkedSolvedAtParMissedAndOpen) {
    const auto today = day(2026, 12, 14);
    // The ID of the daily puzzle so many days ago. Bests and pars are stored by puzzle and solved
    // days by date, and the archive has to bring the two together.
    auto name = [&](int back) { return formatPuzzleId(dailyPuzzle(today - std::chrono::days(back))); };
    FreshRecord record;
    // Each row is one past day. Whether it is solved comes from the two slide counts, whether at
    // par from the best without a hint against the par. A solve on the day outweighs a late one
    // for the late mark, as the row with 9 on the day and 8 late shows.
    const struct {
        int back;            // days before today
        int onTheDay, late;  // fewest slides, 0: not solved so
        LevelScore best;
        int par;
        DayState state;
        bool lateShown;
    } cases[] = {
        {0, 0, 0, {}, 0, DayState::Open, false},
        {1, 0, 0, {}, 0, DayState::Missed, false},
        {2, 7, 0, {7, 7}, 7, DayState::SolvedAtPar, false},
        {3, 6, 0, {6, 6}, 7, DayState::SolvedAtPar, false},  // under par
        {4, 8, 0, {8, 8}, 7, DayState::Solved, false},
        {5, 7, 0, {7, 0}, 7, DayState::Solved, false},  // at par with a hint
        {6, 0, 7, {7, 7}, 7, DayState::SolvedAtPar, true},
        {7, 9, 8, {8, 8}, 8, DayState::SolvedAtPar, false},           // on the day, then better late
        {8, 7, 0, {7, 7}, 0, DayState::Solved, false},                // par not known
        {0 + archiveDays, 5, 0, {5, 5}, 5, DayState::Missed, false},  // out of reach: not shown
    };
    for (const auto& c : cases) {
        const auto d = today - std::chrono::days(c.back);
        // A zero leaves the entry out altogether, because an entry holding 0 would still be there
        // to be found as a solved day or a known par.
        if (c.onTheDay) record.dailySolved[d] = c.onTheDay;
        if (c.late) record.lateSolved[d] = c.late;
        if (c.best.best) record.best[name(c.back)] = c.best;
        if (c.par) record.par[name(c.back)] = c.par;
    }
    // The list must still end today; one more day at the end would shift every index used below.
    record.dailySolved[today + std::chrono::days(1)] = 3;  // a clock set ahead once
    const std::vector<ArchiveDay> days = archive(record, today);
    ASSERT_EQ(days.size(), static_cast<size_t>(archiveDays));
    for (const auto& c : cases) {
        // This row lies one day past the oldest entry, so its index would go below zero and wrap
        // round to a huge unsigned number.
        if (c.back >= archiveDays) continue;
        const ArchiveDay& d = days[days.size() - 1 - c.back];
        EXPECT_EQ(d.id, dailyPuzzle(d.day)) << c.back;
        EXPECT_EQ(d.state, c.state) << c.back;
        EXPECT_EQ(d.late, c.lateShown) << c.back;
        // Solved both ways, the smaller count is shown: 9 on the day and 8 late give 8. Otherwise
        // at least one of the two is 0, and the sum is simply the other.
        EXPECT_EQ(d.slides, c.late && c.onTheDay ? std::min(c.late, c.onTheDay) : c.onTheDay + c.late) << c.back;
        EXPECT_EQ(d.par, c.par) << c.back;
    }
    // The rows above cover the newest nine days, back 0 to 8; all the older ones must be missed.
    // That includes the oldest, which would show as solved if the day just out of reach slipped
    // in. Adding 9 to k avoids taking it from an unsigned size.
    for (size_t k = 0; k + 9 < days.size(); ++k) EXPECT_EQ(days[k].state, DayState::Missed) << k;
}

// Each puzzle solved counts once: by size and difficulty, and by its fewest slides
// against its par.
TEST(FreshRecordFile, StatisticsCountEachPuzzleOnce) {
    const auto today = day(2026, 12, 14);
    FreshRecord record;
    const struct {
        const char* id;
        LevelScore best;
        int par;  // 0: not known
    } solved[] = {
        {"3x3-E-1", {5, 5}, 5},   {"3x3-E-2", {4, 0}, 5},  // under par with a hint: by slides alone
        {"3x3-H-3", {8, 8}, 7},   {"6x9-M-4", {9, 11}, 7}, {"6x9-M-5", {10, 10}, 7},
        {"4x5-E-6", {30, 30}, 6}, {"5x7-H-7", {6, 6}, 0},
    };
    for (const auto& s : solved) {
        record.best[s.id] = s.best;
        // A par of 0 is not stored, so 5x7-H-7 has a best but no par, as the learning step further
        // down needs.
        if (s.par) record.par[s.id] = s.par;
    }
    // Must change neither the total nor the counts by par: these go by the solved puzzles, not by
    // the pars.
    record.par["4x4-M-9"] = 6;  // a par with no solve: not a solve
    record.dailySolved[today] = 5;
    record.dailySolved[today - std::chrono::days(1)] = 5;
    record.lateSolved[today - std::chrono::days(2)] = 5;
    const FreshStats stats = freshStats(record, today);
    // One for each entry in best. The three solved days set above are not added to it.
    EXPECT_EQ(stats.total, 7);
    // The first index is the size's place in freshSizes, the second the difficulty: 0 easy, 1
    // medium, 2 hard.
    EXPECT_EQ(stats.solved[0][0], 2);  // 3x3 Easy
    EXPECT_EQ(stats.solved[0][2], 1);  // 3x3 Hard
    EXPECT_EQ(stats.solved[6][1], 2);  // 6x9 Medium
    EXPECT_EQ(stats.solved[3][0], 1);  // 4x5 Easy
    EXPECT_EQ(stats.solved[5][2], 1);  // 5x7 Hard
    int counted = 0;
    for (const auto& size : stats.solved)
        for (int n : size) counted += n;
    // Adding up the whole table catches a puzzle counted in a wrong cell that the lines above do
    // not look at.
    EXPECT_EQ(counted, stats.total);
    // Slides less par decide the group: 0 or below is at par, 1 or 2 is over by few, 3 or more is
    // over by more. 3x3-E-2 is here with 4 against 5 although a hint helped, unlike in
    // solvedAtPar.
    EXPECT_EQ(stats.atPar, 2);       // 3x3-E-1, 3x3-E-2
    EXPECT_EQ(stats.overByFew, 2);   // 3x3-H-3 by 1, 6x9-M-4 by 2
    EXPECT_EQ(stats.overByMore, 2);  // 6x9-M-5 by 3, 4x5-E-6 by 24
    // 5x7-H-7, whose par is not known, is in none.
    EXPECT_EQ(stats.daily.solved, 2);
    // The day before yesterday was solved late; had it counted, this would be 3.
    EXPECT_EQ(stats.daily.streak, 2);
    EXPECT_EQ(stats.daily.bestStreak, 2);
    EXPECT_EQ(freshStats(FreshRecord(), today).total, 0);
    // A solve from before pars were kept learns its par once, from the puzzle itself.
    EXPECT_TRUE(learnMissingPars(record));
    // The par is the length of the solution that comes with the puzzle, and the puzzle can be made
    // again from its ID alone, so nothing else had to be stored.
    EXPECT_EQ(record.par.at("5x7-H-7"), static_cast<int>(makeFreshPuzzle(*parsePuzzleId("5x7-H-7")).solution.size()));
    EXPECT_FALSE(learnMissingPars(record)) << "once";
    // All seven now fall into one of the three groups; before, 5x7-H-7 was in none and the sum was
    // 6.
    EXPECT_EQ(
        freshStats(record, today).atPar + freshStats(record, today).overByFew + freshStats(record, today).overByMore,
        7);
    // The fresh screen's best for a size and difficulty: the fewest slides among them, hinted or not.
    EXPECT_EQ(bestOf(record, ivec2(3, 3), Difficulty::Easy), 4);
    // The fewer of 9 and 10 slides, from the two medium puzzles solved at this size.
    EXPECT_EQ(bestOf(record, ivec2(6, 9), Difficulty::Medium), 9);
    EXPECT_EQ(bestOf(record, ivec2(6, 9), Difficulty::Easy), 0) << "none yet";
    EXPECT_EQ(bestOf(record, ivec2(4, 4), Difficulty::Medium), 0) << "a par alone is no solve";
}

TEST(DailyPuzzle, CountdownToTheNextAndTheDayOfAnId) {
    using std::chrono::days, std::chrono::hours, std::chrono::minutes, std::chrono::seconds, std::chrono::system_clock;
    const std::chrono::sys_days today = day(2026, 12, 14);
    // The minutes left are rounded up, so a part of a minute counts as a whole one. At 16:47:30
    // there are 7 hours, 12 minutes and 30 seconds left, 432.5 minutes, given as 433. One second
    // before midnight it still says 1, not 0.
    const struct {
        system_clock::duration since;  // after 00:00 UTC today
        int minutes;
    } cases[] = {
        {hours(0), 1440},
        {seconds(1), 1440},
        {seconds(59), 1440},
        {minutes(1), 1439},
        {hours(16) + minutes(47) + seconds(30), 433},
        {hours(23) + minutes(59), 1},
        {hours(23) + seconds(3599), 1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(untilNextDailyPuzzle(system_clock::time_point(today) + c.since).count(), c.minutes)
            << std::chrono::duration_cast<seconds>(c.since).count();
    // The same rounding in words: 433 minutes are 7 hours and 13 minutes. The minutes have two
    // digits, and at midnight itself a full 24 hours are shown.
    EXPECT_EQ(formatUntilNextDaily(system_clock::time_point(today) + hours(16) + minutes(47) + seconds(30)), "7h 13m");
    EXPECT_EQ(formatUntilNextDaily(system_clock::time_point(today) + hours(23) + minutes(59)), "0h 01m");
    EXPECT_EQ(formatUntilNextDaily(system_clock::time_point(today)), "24h 00m");
    // The last number is how many days are searched, today included. With 1 only today is tried; a
    // puzzle 40 days old is found within 60 days but not within 40, which reach back 39.
    EXPECT_EQ(dayOfDailyPuzzle(dailyPuzzle(today), today, 1), today);
    EXPECT_EQ(dayOfDailyPuzzle(dailyPuzzle(today - days(40)), today, 60), today - days(40));
    EXPECT_EQ(dayOfDailyPuzzle(dailyPuzzle(today - days(40)), today, 40), std::nullopt);
    EXPECT_EQ(dayOfDailyPuzzle(dailyPuzzle(today + days(1)), today, 60), std::nullopt) << "not a day to come";
}

TEST(FreshRecordFile, KeptBoardsMustFitTheirPuzzle) {
    FreshPuzzle puzzle;
    puzzle.id = PuzzleId{ivec2(3, 3), Difficulty::Easy, 5};
    // Made by hand instead of from the ID, so that the boards below can be followed on paper. The
    // start is one slide away from this goal.
    puzzle.goal = *parseLevel("_F_-MOM-_R_");
    puzzle.start = puzzle.goal;
    applyMove(puzzle.start, Move{ivec2(0, 1), Right});  // MOM -> MMO
    // second turns the middle column from F, M, R into R, F, M, the bottom letter coming round to
    // the top. elsewhere moves the last column instead, so it cannot lead to the same board.
    const Move second{ivec2(1, 0), Down}, elsewhere{ivec2(2, 0), Down};
    LetterGrid afterTwo = puzzle.start;
    applyMove(afterTwo, second);
    // The board as the file keeps it, without dashes: _R_MFO_M_.
    std::string twoLetters;
    for (int r = 0; r < 3; ++r) twoLetters.append(afterTwo.cells[r], 3);
    // The board and its history are judged apart. Wrong letters or another ID refuse the board; a
    // history that does not lead from the start to the letters is thrown away while the board
    // stays.
    const struct {
        const char* name;
        PuzzleId id;
        std::string letters;
        MoveHistory history;
        bool fits;
        size_t historyKept;
    } cases[] = {
        {"after two slides", puzzle.id, twoLetters, {second}, true, 1},
        {"history that leads elsewhere", puzzle.id, twoLetters, {elsewhere}, true, 0},
        {"a slide off the board", puzzle.id, twoLetters, {Move{ivec2(7, 0), Down}}, true, 0},
        // A history as long as the file keeps may have lost its oldest moves.
        {"the newest moves of a long history", puzzle.id, twoLetters, MoveHistory(maxFreshMoves, elsewhere), true,
         maxFreshMoves},
        {"a long history with a slide off the board", puzzle.id, twoLetters,
         [&] {
             // Long enough to be excused from leading to the letters, but each slide must still be
             // on the board: row 3 does not exist on one of three rows, so the whole history goes.
             MoveHistory h(maxFreshMoves, elsewhere);
             h.front() = Move{ivec2(0, 3), Left};
             return h;
         }(),
         true, 0},
        {"a shorter one that leads elsewhere", puzzle.id, twoLetters, MoveHistory(maxFreshMoves - 1, elsewhere), true,
         0},
        {"other letters", puzzle.id, "_F_MOX_R_", {}, false, 0},
        {"another puzzle's", PuzzleId{ivec2(3, 3), Difficulty::Easy, 6}, twoLetters, {}, false, 0},
    };
    for (const auto& c : cases) {
        // A fresh copy that can be changed, because fitUnfinished may empty the history of the one
        // it is given.
        UnfinishedFresh kept{c.id, c.letters, c.history, false};
        LetterGrid letters;
        EXPECT_EQ(fitUnfinished(puzzle, kept, letters), c.fits) << c.name;
        // The board is looked at only when it fits; after a refusal there is none to compare.
        if (!c.fits) continue;
        EXPECT_TRUE(sameLetters(letters, afterTwo)) << c.name;
        EXPECT_EQ(kept.history.size(), c.historyKept) << c.name;
    }
}

TEST(GradedPuzzles, ParWithinTheBandAndTheSolutionSolves) {
    // Every size with every difficulty and two seeds, each puzzle made in full, so this takes real
    // work for the largest boards.
    for (ivec2 size : freshSizes)
        for (Difficulty difficulty : {Difficulty::Easy, Difficulty::Medium, Difficulty::Hard})
            for (uint32_t seed : {3u, 8231u}) {
                const PuzzleId id{size, difficulty, seed};
                SCOPED_TRACE(formatPuzzleId(id));
                const FreshPuzzle puzzle = makeFreshPuzzle(id);
                const ParBand band = parBand(size, difficulty);
                // Par is not stored in the puzzle; it is the number of slides in its solution,
                // here as in the record.
                const int par = static_cast<int>(puzzle.solution.size());
                EXPECT_GE(par, band.least);
                EXPECT_LE(par, band.most);
                for (const std::string& word : gridWords(puzzle.goal)) EXPECT_TRUE(isWord(word)) << word;
                // A start equal to the goal would be a puzzle solved before the first slide.
                EXPECT_FALSE(sameLetters(puzzle.start, puzzle.goal));
                // Plays the solution slide by slide from the start. The order counts, since a row
                // and a column that cross share a cell.
                LetterGrid played = puzzle.start;
                for (const Move& move : puzzle.solution) applyMove(played, move);
                EXPECT_TRUE(sameLetters(played, puzzle.goal));
            }
}

TEST(GradedPuzzles, BandsClimbWithDifficulty) {
    for (ivec2 size : freshSizes) {
        const ParBand easy = parBand(size, Difficulty::Easy), medium = parBand(size, Difficulty::Medium),
                      hard = parBand(size, Difficulty::Hard);
        EXPECT_GE(easy.least, 1);
        EXPECT_LE(easy.least, easy.most);
        // Each band begins one above the end of the one before, so they neither overlap nor leave
        // a gap, and no par can belong to two difficulties of a size.
        EXPECT_EQ(medium.least, easy.most + 1);
        EXPECT_LE(medium.least, medium.most);
        EXPECT_EQ(hard.least, medium.most + 1);
        EXPECT_LE(hard.least, hard.most);
    }
}

// The same ID gives the same goal, start and par on every machine, compiler and
// standard library: recorded once, they must never change, or shared IDs and the
// puzzle of the day stop meaning what they did. The browser tests
// (tests/web/game.test.js) check the same IDs in the page.
TEST(GradedPuzzles, GoldenBoards) {
    // Boards are in the form text gives. One that can be followed by eye is 6x9-E-3495: TAFLOA
    // slid left is AFLOAT, _YETIT slid right is T_YETI and ROPENE slid left is OPENER, three
    // slides for a par of 3.
    const struct {
        const char* id;
        const char* goal;
        const char* start;
        int par;
    } cases[] = {
        {"3x3-E-1", "BUN-E_O-T_R-", "NBO-__E-TUR-", 3},
        {"3x3-M-90846", "NAP-_G_-TEE-", "GTP-__E-NAE-", 5},
        {"3x3-H-12", "NAB-O__-D__-", "AO_-_ND-_B_-", 6},
        {"3x4-E-404", "NOD-O_E-O_E-KID-", "_DO-O_E-KIE-NOD-", 3},
        {"3x4-M-17", "CUR-O_O-DUO-S_T-", "RCU-_OO-ODU-_TS-", 4},
        {"3x4-H-83142", "COP-O_U-TOT-__S-", "_C_-STO-O_P-TOU-", 6},
        {"4x4-E-7", "_USE-I_I_-SIGH-__N_-", "USH_-I_I_-SIGE-__N_-", 3},
        {"4x4-M-52458", "___B-VETO-E__O-T_AM-", "__BM-OV__-OE_T-TEA_-", 5},
        {"4x4-M-8231", "NOOK-_D__-REDO-___N-", "NDO_-_E_R-__DN-_OOK-", 5},
        {"4x4-H-640", "PETS-I_I_-K_MY-E_E_-", "___T-YP_S-KIEM-EIE_-", 7},
        {"4x5-E-31", "BULB-__OR-_TOO-_ASK-_BEE-", "BULE-_ORB-__TO-_ASO-_BEK-", 3},
        {"4x5-M-2026", "UNTO-P_I_-SUM_-__E_-____-", "UN_T-SU_P-_IM_-__E_-O___-", 5},
        {"4x5-H-99", "_DO_-SIZE-_TO_-ACNE-_HE_-", "__TO-_INE-__HO-SCDE-_AZE-", 7},
        {"4x6-E-5000", "PATH-IDEA-__M_-HOPS-I_E_-TAR_-", "HDAT-_EAI-H_M_-IOPS-T_E_-PAR_-", 3},
        {"4x6-M-77", "_OFF-C__L-ALTO-S__P-E_UP-___Y-", "__FF-__LC-OOLT-A__P-S_UP-E__Y-", 5},
        {"4x6-H-12345", "O_S_-WIT_-N_I_-INNS-N_K_-GOSH-", "GSHO-O_S_-_WIT-NI_I-_NNS-N_K_-", 7},
        {"5x7-E-808", "SPADE-_A_R_-_P_ON-BAYOU-_YELL-EASEL-_S_D_-", "ESP_D-__AAR-_P_ON-BA_OU-_YYLL-EAEEL-_SSD_-", 3},
        {"5x7-M-65535", "U_SET-P_E__-WICKS-ADO_E-R_N_A-DUDES-S_S__-", "T___E-PUES_-S_I_K-AWOCE-_D__R-DNDAS-SUSE_-", 5},
        {"5x7-H-42", "BRAKE-__N__-SPA__-E_G_A-WORDS-__A_H-__MA_-", "B_AKE-_PN__-__SGA-_R_AE-O_DSW-__A_H-__RMA-", 6},
        {"5x7-H-12474", "__SAC-__T_O-CHINA-A_R_R-TIRES-S_U_E-__PIN-", "__IAC-__SPO-HTN_C-_IARA-TIR_S-S_REE-__U_N-", 6},
        {"6x9-E-3495", "F_C___-AFLOAT-L_E___-SURLY_-E_G__T-T_YETI-T_M_HA-OPENER-S_N_MA-",
         "F_C___-TAFLOA-L_E___-SURLY_-E_G__T-_YETIT-T_M_HA-ROPENE-S_N_MA-", 3},
        {"6x9-M-99999", "D_B_T_-E_AMID-FOREGO-I_R_H_-N_E_T_-ANTHEM-BOTANY-L_E_E_-E_S_D_-",
         "_S_T_D-_EBAMI-OR_GDF-I_E_HO-N_R_T_-ANEHE_-BOTANM-L_T_EY-E_E_D_-", 5},
        {"6x9-H-2026", "_WOOS_-__X_H_-RAIDED-A_D_L_-B_A_T_-BITTER-I_I_R_-STOKE_-__N_D_-",
         "_OOS__-AX_H__-DR_IDE-A_D_L_-BIA_T_-B_TTER-ITI_R_-S_OKE_-N_D__W-", 6},
        {"6x9-H-0", "BOOMED-R_U_A_-OUTCRY-A_S_M_-D_I_A_-CEDARS-A_E_K_-STREET-T_S_D_-",
         "BUO_AD-R_TMR_-OUS_MY-A_ICA_-D_D_R_-CEE_KS-A_RAE_-TS_DTS-T_OEE_-", 6},
    };
    for (const auto& c : cases) {
        // The ID is used without a check, so a mistyped one in the table would be undefined
        // behaviour rather than a plain failure.
        const FreshPuzzle puzzle = makeFreshPuzzle(*parsePuzzleId(c.id));
        EXPECT_EQ(text(puzzle.goal), c.goal) << c.id;
        EXPECT_EQ(text(puzzle.start), c.start) << c.id;
        EXPECT_EQ(static_cast<int>(puzzle.solution.size()), c.par) << c.id;
    }
    // Ties the date to an ID in the table above, so the board for that day is fixed as well, not
    // just its name.
    EXPECT_EQ(formatPuzzleId(dailyPuzzle(*parseDate("2026-12-14"))), "3x3-M-90846");
}
