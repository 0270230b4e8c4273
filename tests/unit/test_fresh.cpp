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
            if (grid.contains(next) && grid.at(next) != blankCell && seen.insert({next.x, next.y}).second)
                todo.push_back(next);
        }
    return letters > 0 && static_cast<int>(todo.size()) == letters;
}

}  // namespace

TEST(WordList, HoldsCommonWordsOnlyInOrder) {
    for (int length = shortestWord; length <= longestWord; ++length) {
        ASSERT_GT(wordCount(length), 20) << length;
        EXPECT_EQ(shippedWords[length].size() % length, 0u);
        for (int i = 1; i < wordCount(length); ++i) ASSERT_LT(wordAt(length, i - 1), wordAt(length, i)) << length;
        for (char letter : shippedWords[length]) ASSERT_TRUE(letter >= 'A' && letter <= 'Z');
    }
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
            const LetterGrid grid = generateGrid(size.x, size.y, seed);
            SCOPED_TRACE(text(grid));
            ASSERT_EQ(grid.columnCount, size.x);
            ASSERT_EQ(grid.rowCount, size.y);
            const std::vector<std::string> words = gridWords(grid);
            ASSERT_GE(words.size(), 2u);
            for (const std::string& word : words) EXPECT_TRUE(isWord(word)) << word;
            EXPECT_EQ(std::set<std::string>(words.begin(), words.end()).size(), words.size());
            EXPECT_TRUE(oneShape(grid));
            for (int r = 0; r < grid.rowCount; ++r)
                for (int c = 0; c < grid.columnCount; ++c)
                    EXPECT_TRUE(grid.cells[r][c] == blankCell || (grid.cells[r][c] >= 'A' && grid.cells[r][c] <= 'Z'));
        }
}

TEST(Generator, RefusesSizesItCannotFill) {
    for (ivec2 size : {ivec2(1, 5), ivec2(5, 1), ivec2(10, 9), ivec2(9, 10), ivec2(12, 12), ivec2(2, 20), ivec2(0, 0)})
        EXPECT_THROW(generateGrid(size.x, size.y, 1), std::invalid_argument) << size.x << "x" << size.y;
}

TEST(Generator, SameSeedSameGridOtherSeedsOtherGrids) {
    for (ivec2 size : freshSizes) {
        EXPECT_EQ(text(generateGrid(size.x, size.y, 31)), text(generateGrid(size.x, size.y, 31)));
        std::set<std::string> grids;
        for (uint64_t seed = 0; seed < 8; ++seed) grids.insert(text(generateGrid(size.x, size.y, seed)));
        EXPECT_EQ(grids.size(), 8u) << size.x << "x" << size.y;
    }
}

TEST(Generator, RunsAreReadAcrossThenDown) {
    const LetterGrid grid = *parseLevel("BRAT-O___-WENT-_W_O-LEFT-_S_E");
    EXPECT_EQ(gridWords(grid), (std::vector<std::string>{"BRAT", "WENT", "LEFT", "BOW", "EWES", "TOTE"}));
}

TEST(PuzzleIds, FormatAndParseBothWays) {
    const PuzzleId id{ivec2(5, 7), Difficulty::Hard, 8231};
    EXPECT_EQ(formatPuzzleId(id), "5x7-H-8231");
    EXPECT_EQ(parsePuzzleId("5x7-H-8231"), id);
    EXPECT_EQ(parsePuzzleId("5X7-h-8231"), id);
    EXPECT_EQ(parsePuzzleId("3x3-E-0"), (PuzzleId{ivec2(3, 3), Difficulty::Easy, 0}));
    EXPECT_EQ(parsePuzzleId("6x9-M-99999"), (PuzzleId{ivec2(6, 9), Difficulty::Medium, 99999}));
}

TEST(PuzzleIds, MalformedOrImpossibleSayWhy) {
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
        std::string why;
        EXPECT_FALSE(parsePuzzleId(c.text, &why)) << c.text;
        EXPECT_NE(why.find(c.why), std::string::npos) << c.text << ": " << why;
        EXPECT_EQ(why.find('\n'), std::string::npos);
    }
}

TEST(DailyPuzzle, OnePerDateMediumSizeByWeekday) {
    // 2026-12-14 is a Monday: the smallest board, going up to the largest on Sunday.
    const std::chrono::sys_days monday = *parseDate("2026-12-14");
    std::set<uint32_t> seeds;
    for (int d = 0; d < 7; ++d) {
        const PuzzleId daily = dailyPuzzle(monday + std::chrono::days(d));
        EXPECT_EQ(daily.size, freshSizes[d]);
        EXPECT_EQ(daily.difficulty, Difficulty::Medium);
        EXPECT_LE(daily.seed, maxSeed);
        seeds.insert(daily.seed);
    }
    EXPECT_EQ(seeds.size(), 7u);
    EXPECT_EQ(dailyPuzzle(monday + std::chrono::days(7)).size, freshSizes[0]);
    EXPECT_NE(dailyPuzzle(monday + std::chrono::days(7)).seed, dailyPuzzle(monday).seed);
    EXPECT_EQ(formatDate(monday), "2026-12-14");
}

TEST(DailyPuzzle, BadDatesSayWhy) {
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
    EXPECT_TRUE(parseDate("2028-02-29"));
    EXPECT_TRUE(parseDate("1970-01-01"));
}

namespace {

std::vector<std::array<int, 3>> slides(const MoveHistory& history) {
    std::vector<std::array<int, 3>> out;
    for (const Move& m : history) out.push_back({m.cell.x, m.cell.y, m.direction});
    return out;
}

std::chrono::sys_days day(int y, unsigned m, unsigned d) {
    return std::chrono::sys_days(std::chrono::year(y) / std::chrono::month(m) / std::chrono::day(d));
}

}  // namespace

TEST(FreshRecordFile, WrittenAndReadBackWhole) {
    FreshRecord record;
    UnfinishedFresh u;
    u.id = PuzzleId{ivec2(3, 3), Difficulty::Hard, 42};
    u.letters = "ABC_DEFGH";
    u.history = {Move{ivec2(1, 2), Left}, Move{ivec2(0, 0), Down}};
    u.daily = true;
    u.hinted = true;
    record.unfinished = u;
    record.best = {{"3x3-H-42", LevelScore{7, 9}}, {"6x9-E-0", LevelScore{3, 0}}};
    record.dailySolved = {{day(2026, 12, 12), 5}, {day(2026, 12, 13), 4}};
    FreshRecord back;
    EXPECT_EQ(parseFresh(serializeFresh(record), back), "");
    ASSERT_TRUE(back.unfinished);
    EXPECT_EQ(back.unfinished->id, u.id);
    EXPECT_EQ(back.unfinished->letters, u.letters);
    EXPECT_EQ(slides(back.unfinished->history), slides(u.history));
    EXPECT_TRUE(back.unfinished->daily);
    EXPECT_TRUE(back.unfinished->hinted);
    ASSERT_EQ(back.best.size(), 2u);
    EXPECT_EQ(back.best["3x3-H-42"].best, 7);
    EXPECT_EQ(back.best["3x3-H-42"].bestUnhelped, 9);
    EXPECT_EQ(back.best["6x9-E-0"].best, 3);
    EXPECT_EQ(back.best["6x9-E-0"].bestUnhelped, 0);
    EXPECT_EQ(back.dailySolved, record.dailySolved);
}

TEST(FreshRecordFile, DamagedLinesAreLeftOutTheRestKept) {
    const std::string head = "varnok fresh puzzles 1\n", good = "best 3x3-E-1 4\n";
    const struct {
        std::string text;
        const char* said;  // "" when all was taken
        size_t bestKept;
        bool unfinishedKept;
    } cases[] = {
        {head + good, "", 1, false},
        {head + good + "\n", "", 1, false},
        {"", "nothing in it was taken", 0, false},
        {"varnok fresh puzzles 2\n" + good, "", 1, false},  // a later version: what it knows is taken
        {"varnok fresh puzzles 0\n" + good, "nothing in it was taken", 0, false},
        {"varnok fresh puzzles x\n" + good, "nothing in it was taken", 0, false},
        {"varnok fresh puzzles 1 more\n" + good, "nothing in it was taken", 0, false},
        {head + good + "best 3x3-E-1\n", "1 line", 1, false},
        {head + good + "best 9x9-E-1 4\n", "1 line", 1, false},
        {head + good + "best 3x3-E-2 0\n", "1 line", 1, false},
        {head + good + "best 3x3-E-2 4 more\n", "1 line", 1, false},
        {head + good + "best 3x3-E-2 4 unhelped 6\n", "", 2, false},
        {head + good + "best 3x3-E-2 4 unhelped 3\n", "1 line", 1, false},  // fewer than the best
        {head + good + "best 3x3-E-2 4 unhelped\n", "1 line", 1, false},
        {head + good + "daily 2026-02-30 4\nbest\n", "2 lines", 1, false},
        {head + good + "streak-freeze 2\n", "", 1, false},  // a later game's record
        {head + "unfinished 3x3-E-1 ABCDEFGH_ 1 0 0 1\n" + good, "", 1, true},
        {head + "unfinished 3x3-E-1 ABCDEFGH_ 1 0 0 1 hinted\n", "", 0, true},
        {head + "unfinished 3x3-E-1 ABCDEFGH_ 1 0 0 1 helped\n", "1 line", 0, false},
        {head + "unfinished 3x3-E-1 ABCDEFGH_ 2 0 0 1\n", "1 line", 0, false},      // a move short
        {head + "unfinished 3x3-E-1 ABCDEFGH_ 1 0 0 7\n", "1 line", 0, false},      // no such direction
        {head + "unfinished 3x3-E-1 ABCDEFGH 0\n", "1 line", 0, false},             // a letter short
        {head + "unfinished 3x3-E-1 ABCDEFGH_ 99999999999\n", "1 line", 0, false},  // an endless history
        {head + "unfinished 3x3-E-1 ABCDEFGH_ 0\nunfinished 3x3-E-2 ABCDEFGH_ 0\n", "1 line", 0, true},
    };
    for (const auto& c : cases) {
        FreshRecord record;
        const std::string said = parseFresh(c.text, record);
        EXPECT_NE(said.find(c.said), std::string::npos) << c.text << ": " << said;
        EXPECT_EQ(said.empty(), *c.said == 0) << c.text;
        EXPECT_EQ(record.best.size(), c.bestKept) << c.text;
        EXPECT_EQ(record.unfinished.has_value(), c.unfinishedKept) << c.text;
    }
}

// A solve keeps the best as a level's does: fewest slides, and fewest without a hint.
TEST(FreshRecordFile, ASolveKeepsTheBestHelpedOrNot) {
    freshRecord = FreshRecord();
    const PuzzleId id{ivec2(4, 4), Difficulty::Medium, 8231};
    freshRecord.unfinished = UnfinishedFresh{id, "", {}, false, true};
    const auto today = day(2026, 12, 13);
    noteFreshSolved(id, 5, true, today);
    EXPECT_FALSE(freshRecord.unfinished) << "solved, it is no longer unfinished";
    const LevelScore& score = freshRecord.best["4x4-M-8231"];
    EXPECT_EQ(score.best, 5);
    EXPECT_EQ(score.bestUnhelped, 0) << "a hint helped";
    EXPECT_FALSE(solvedAtPar(score, 5));
    noteFreshSolved(id, 6, false, std::nullopt);
    EXPECT_EQ(score.best, 5);
    EXPECT_EQ(score.bestUnhelped, 6);
    noteFreshSolved(id, 4, false, today);
    EXPECT_EQ(score.best, 4);
    EXPECT_EQ(score.bestUnhelped, 4);
    EXPECT_TRUE(solvedAtPar(score, 5));
    EXPECT_EQ(freshRecord.dailySolved.at(today), 4);
    EXPECT_EQ(freshRecord.best.size(), 1u);
}

// A later game's version and records are written back as they were, after this game's.
TEST(FreshRecordFile, ALaterVersionIsKeptAsItWas) {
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
    for (auto d : {day(2026, 11, 30), day(2026, 12, 1), day(2026, 12, 2), day(2026, 12, 10), day(2026, 12, 11),
                   day(2026, 12, 12)})
        record.dailySolved[d] = 5;
    DailyStats stats = dailyStats(record, today);  // today's not yet solved: yesterday's streak lives on
    EXPECT_EQ(stats.solved, 6);
    EXPECT_EQ(stats.streak, 3);
    EXPECT_EQ(stats.bestStreak, 3);
    record.dailySolved[today] = 4;
    stats = dailyStats(record, today);
    EXPECT_EQ(stats.streak, 4);
    EXPECT_EQ(stats.bestStreak, 4);
    EXPECT_EQ(dailyStats(record, today + std::chrono::days(2)).streak, 0);  // a day missed
    // A solve while the clock was a year ahead, then the clock right again: the days up
    // to today still make the streak.
    record.dailySolved[today + std::chrono::days(365)] = 3;
    stats = dailyStats(record, today);
    EXPECT_EQ(stats.solved, 8);
    EXPECT_EQ(stats.streak, 4);
    record.dailySolved.erase(today);
    EXPECT_EQ(dailyStats(record, today).streak, 3) << "today's unsolved: yesterday's streak lives on";
}

TEST(FreshRecordFile, KeptBoardsMustFitTheirPuzzle) {
    FreshPuzzle puzzle;
    puzzle.id = PuzzleId{ivec2(3, 3), Difficulty::Easy, 5};
    puzzle.goal = *parseLevel("_F_-MOM-_R_");
    puzzle.start = puzzle.goal;
    applyMove(puzzle.start, Move{ivec2(0, 1), Right});  // MOM -> MMO
    const Move second{ivec2(1, 0), Down}, elsewhere{ivec2(2, 0), Down};
    LetterGrid afterTwo = puzzle.start;
    applyMove(afterTwo, second);
    std::string twoLetters;
    for (int r = 0; r < 3; ++r) twoLetters.append(afterTwo.cells[r], 3);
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
        UnfinishedFresh kept{c.id, c.letters, c.history, false};
        LetterGrid letters;
        EXPECT_EQ(fitUnfinished(puzzle, kept, letters), c.fits) << c.name;
        if (!c.fits) continue;
        EXPECT_TRUE(sameLetters(letters, afterTwo)) << c.name;
        EXPECT_EQ(kept.history.size(), c.historyKept) << c.name;
    }
}

TEST(GradedPuzzles, ParWithinTheBandAndTheSolutionSolves) {
    for (ivec2 size : freshSizes)
        for (Difficulty difficulty : {Difficulty::Easy, Difficulty::Medium, Difficulty::Hard})
            for (uint32_t seed : {3u, 8231u}) {
                const PuzzleId id{size, difficulty, seed};
                SCOPED_TRACE(formatPuzzleId(id));
                const FreshPuzzle puzzle = makeFreshPuzzle(id);
                const ParBand band = parBand(size, difficulty);
                const int par = static_cast<int>(puzzle.solution.size());
                EXPECT_GE(par, band.least);
                EXPECT_LE(par, band.most);
                for (const std::string& word : gridWords(puzzle.goal)) EXPECT_TRUE(isWord(word)) << word;
                EXPECT_FALSE(sameLetters(puzzle.start, puzzle.goal));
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
        const FreshPuzzle puzzle = makeFreshPuzzle(*parsePuzzleId(c.id));
        EXPECT_EQ(text(puzzle.goal), c.goal) << c.id;
        EXPECT_EQ(text(puzzle.start), c.start) << c.id;
        EXPECT_EQ(static_cast<int>(puzzle.solution.size()), c.par) << c.id;
    }
    EXPECT_EQ(formatPuzzleId(dailyPuzzle(*parseDate("2026-12-14"))), "3x3-M-90846");
}
