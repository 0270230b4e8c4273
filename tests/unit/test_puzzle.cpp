// The rules alone: level strings, the letter grid and its moves, the board's
// fixed start positions. No window, no audio, no pictures.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "puzzle/board.h"
#include "puzzle/grid.h"
#include "puzzle/levels.h"
#include "puzzle/play.h"

namespace {

// The board in play for these cases.
Play play;
// The Scramble and SetUp tests share this one board, so each calls startFresh before reading it
// and no test depends on what an earlier one left behind.
Board& board = play.board;

// Passing columnCount as the length cuts each string at the grid's edge, so the cells need no
// terminator and whatever lies past the edge stays out of the comparison.
std::vector<std::string> rows(const LetterGrid& grid) {
    std::vector<std::string> out;
    for (int r = 0; r < grid.rowCount; ++r) out.emplace_back(grid.cells[r], grid.columnCount);
    return out;
}

// The null third argument means there is no stored board to resume, so the level begins from its
// fixed scramble.
void startFresh(int index) { setUpLevel(play.board, index, nullptr); }

// Every cell tells its place, so any letter that lands wrongly shows.
LetterGrid numbered(int rowCount, int columnCount) {
    // Letters count up from a space: in a 4 by 3 grid, row 2, column 1 gets ' ' + 7. A 20 by 20
    // grid has 400 cells, more than an 8-bit char can tell apart, so values repeat 256 cells on,
    // yet within a single row or column they still differ, which is what a rotation needs to show.
    LetterGrid grid;
    grid.rowCount = rowCount;
    grid.columnCount = columnCount;
    for (int r = 0; r < rowCount; ++r)
        for (int c = 0; c < columnCount; ++c) grid.cells[r][c] = static_cast<char>(' ' + r * columnCount + c);
    return grid;
}

}  // namespace

TEST(LevelStrings, ParseIntoTheirGrids) {
    std::optional<LetterGrid> first = parseLevel(levelCatalogue[0]);
    ASSERT_TRUE(first);
    EXPECT_EQ(rows(*first), (std::vector<std::string>{"_F_", "MOM", "_R_"}));
    std::optional<LetterGrid> big = parseLevel(levelCatalogue[60]);
    ASSERT_TRUE(big);
    EXPECT_EQ(big->rowCount, 9);
    EXPECT_EQ(big->columnCount, 6);
    // Cells are indexed row first, then column, so [8][5] is the bottom right corner of this 9 by
    // 6 grid.
    EXPECT_EQ(big->cells[8][5], '_');
    EXPECT_EQ(big->cells[8][0], 'E');
}

TEST(LevelStrings, AnythingOutsideTheFormatGivesNoGrid) {
    const std::string twentyOne(21, 'A');
    // One row plus 19 more from the loop makes 20, the greatest height accepted; adding another
    // "-A" below goes one over.
    std::string tallest = "A";
    for (int r = 1; r < 20; ++r) tallest += "-A";
    const struct {
        std::string text;
        bool parses;
    } cases[] = {
        {"AB-CD", true},    {std::string(20, 'A'), true},
        {tallest, true},    {tallest + "-A", false},  // 21 rows
        {twentyOne, false},                           // 21 columns
        {"", false},        {"-AB", false},
        {"AB-", false},     {"AB--CD", false},
        {"AB-C", false},  // rows of unequal length
        {"A-BC", false},    {"Ab", false},
        {"A B", false},     {std::string("A\0B", 3), false},
    };
    // The quotes keep the empty string visible in a failure message.
    for (const auto& c : cases) EXPECT_EQ(parseLevel(c.text).has_value(), c.parses) << '"' << c.text << '"';
}

TEST(ApplyMove, RotatesOneLineByOneCellWithWrapAround) {
    const LetterGrid start = *parseLevel("ABC-DEF-GHI");
    // A move's cell is (column, row), and the direction picks which of the two matters. (2, 1)
    // Right turns row 1 from DEF to FDE, while (1, 2) Up turns column 1 from B, E, H to E, H, B.
    const struct {
        Move move;
        std::vector<std::string> after;
    } cases[] = {
        {{ivec2(2, 1), Right}, {"ABC", "FDE", "GHI"}},
        {{ivec2(0, 0), Left}, {"BCA", "DEF", "GHI"}},
        {{ivec2(1, 2), Up}, {"AEC", "DHF", "GBI"}},
        {{ivec2(2, 0), Down}, {"ABI", "DEC", "GHF"}},
    };
    for (const auto& c : cases) {
        LetterGrid grid = start;
        applyMove(grid, c.move);
        EXPECT_EQ(rows(grid), c.after) << "direction " << c.move.direction;
    }
}

TEST(ApplyMove, InverseRestoresAndALineComesRoundInItsLengthOnEveryShape) {
    // The 1 by 7 shape covers columns of length one, where Up and Down change nothing; 20 by 20 is
    // the largest size the level format takes.
    const int shapes[][2] = {{3, 3}, {4, 3}, {4, 4}, {5, 4}, {6, 4}, {7, 5}, {9, 6}, {5, 5}, {1, 7}, {20, 20}};
    for (auto [rowCount, columnCount] : shapes) {
        const LetterGrid start = numbered(rowCount, columnCount);
        for (int r = 0; r < rowCount; ++r)
            for (int c = 0; c < columnCount; ++c)
                for (Direction d : {Up, Down, Left, Right}) {
                    SCOPED_TRACE(testing::Message()
                                 << rowCount << "x" << columnCount << " cell " << c << "," << r << " direction " << d);
                    Move move{ivec2(c, r), d};
                    LetterGrid grid = start;
                    applyMove(grid, move);
                    // A move must change the grid unless its line has just one cell. Letters
                    // within a line are distinct, so a rotation cannot go unnoticed.
                    EXPECT_FALSE(sameLetters(grid, start) && (movesRow(d) ? columnCount : rowCount) > 1);
                    EXPECT_EQ(inverse(move).cell.x, c);
                    applyMove(grid, inverse(move));
                    EXPECT_TRUE(sameLetters(grid, start));
                    // The inverse has just put the grid back to start, so this counts a full turn
                    // from there: on 4 by 3, three moves for a row or four for a column.
                    for (int k = 0; k < (movesRow(d) ? columnCount : rowCount); ++k) applyMove(grid, move);
                    EXPECT_TRUE(sameLetters(grid, start));
                }
    }
}

TEST(Scramble, FreshBoardsAreTheFixedScrambles) {
    struct Case {
        int level;
        std::vector<std::string> rows;
    };
    // Index 0 is one move from the grid parsed in the first test: Up on column 2 of _F_, MOM, _R_
    // gives _FM, MO_, _R_.
    const Case cases[] = {
        {0, {"_FM", "MO_", "_R_"}},
        {1, {"PIT", "__A", "_F_"}},
        {10, {"_U_", "INE", "__H", "O_G"}},
        {20, {"RC__", "HA_P", "O___", "H_WE"}},
        {30, {"SR_F", "U___", "C_ES", "T__Z", "_A_T"}},
        {40, {"_AI_", "BY__", "__R_", "LEDE", "_E__", "____"}},
        {50, {"__AMU", "___WS", "_M_RH", "SOEYE", "HO_M_", "_TB__", "E____"}},
        {60, {"C_RPY_", "A__A_H", "__I__A", "_RC_D_", "_G_EEL", "_L___S", "_CIAE_", "____SE", "_ERR__"}},
    };
    for (const Case& c : cases) {
        startFresh(c.level);
        EXPECT_EQ(rows(board.current), c.rows) << "level index " << c.level;
        EXPECT_TRUE(board.history.empty());
        // Starting again over a board already in use must not let its old state alter the
        // scramble.
        startFresh(c.level);
        EXPECT_EQ(rows(board.current), c.rows) << "a second start gives the same board";
    }
    for (int i = 0; i < levelCount; ++i) {
        startFresh(i);
        EXPECT_FALSE(sameLetters(board.current, board.goal)) << "level index " << i << " starts solved";
    }
}

TEST(SetUp, ResumesTheStoredBoardAndHistory) {
    startFresh(4);
    char letters[gridLimit][gridLimit];
    // 400 is 20 rows of 20 chars and must equal gridLimit squared, since the copy runs straight
    // through the rows, cells outside the level included.
    std::copy_n(&board.goal.cells[0][0], 400, &letters[0][0]);
    MoveHistory history = {Move{ivec2(1, 2), Left}, Move{ivec2(0, 0), Down}};
    StoredBoard stored{letters, history};
    // With the history emptied first, the two moves found afterwards can only have come from the
    // stored board.
    board.history.clear();
    setUpLevel(board, 4, &stored);
    EXPECT_TRUE(sameLetters(board.current, board.goal)) << "the stored board is the solved one";
    ASSERT_EQ(board.history.size(), 2u);
    // Down was stored last, so finding it at the back shows the order of moves survived.
    EXPECT_EQ(board.history.back().direction, Down);
}
