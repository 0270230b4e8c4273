// The board on screen without a window: geometry, drags, the moving line and undo.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "game/assets.h"
#include "game/boardview.h"
#include "game/puzzleinplay.h"
#include "progress/record.h"
#include "puzzle/board.h"
#include "puzzle/levels.h"

namespace {

// Drives a BoardView with pointer events and motion steps, then compares the puzzle's board with
// what the view reports. GoogleTest builds a new fixture for each test, so the puzzle and view
// start afresh.
class BoardViewTest : public testing::Test {
protected:
    // progress is not a member of the fixture, so it would carry over from one test to the next
    // unless reset here.
    void SetUp() override { progress = ProgressRecord(); }

    // Each row is copied with an explicit length, columnCount, so the text does not depend on a
    // terminator in cells.
    std::vector<std::string> rows() const {
        const Board& board = puzzle.board();
        std::vector<std::string> out;
        for (int r = 0; r < board.current.rowCount; ++r)
            out.emplace_back(board.current.cells[r], board.current.columnCount);
        return out;
    }

    // layOut comes after openLevel because tile size and margins depend on the shape of the board
    // just opened.
    void startLevel(int index) {
        puzzle.openLevel(index);
        view.layOut();
    }

    // Presses at (x, y), drags by (dx, dy) and lets go, as the pointer's events come.
    void drag(int x, int y, int dx, int dy) {
        view.press(ivec2(x, y));
        view.moveTo(ivec2(x + dx, y + dy));
        view.release();
    }

    // Runs motion steps until the line rests; returns how many it took.
    int stepsToCommit() {
        // The cap turns a line that never comes to rest into a wrong count instead of a hang. With
        // nothing moving the result is 0.
        int steps = 0;
        while (view.sliding() && steps < 1000) {
            view.step();
            ++steps;
        }
        return steps;
    }

    // The puzzle takes the move back first, and the change it returns is handed to the view, which
    // then slides the line. Callers still have to run stepsToCommit to bring it to rest.
    void undoLastMove() { view.showChange(puzzle.play().undo()); }

    // Centre of a cell on screen.
    int cellX(int c) const { return view.boardLeft() + c * view.tileSize() + view.tileSize() / 2; }
    // For a three-row board, cellY(1) is 128 + 64 + 32 = 224.
    int cellY(int r) const { return view.boardTop() + r * view.tileSize() + view.tileSize() / 2; }

    const Assets assets{false};  // sounds alone, silent: no audio device is opened here
    PuzzleInPlay puzzle;
    // Members are initialised in declaration order, so assets and puzzle must stay above the view
    // that is built from them.
    BoardView view{assets, puzzle};
    const Board& board = puzzle.board();
};

}  // namespace

TEST_F(BoardViewTest, CatalogueShapesAndGeometry) {
    struct Shape {
        int first, last, rows, columns, tileSize, left, top, shutters;
    };
    // Ranges are inclusive and together cover indices 0 to 74. In each row the board is centred in
    // 320 by 448 pixels: for 7 x 5, 25 + 5 * 54 + 25 = 320 across and 35 + 7 * 54 + 35 = 448 down.
    const Shape shapes[] = {{0, 9, 3, 3, 64, 64, 128, 4},  {10, 19, 4, 3, 64, 64, 96, 3}, {20, 29, 4, 4, 64, 32, 96, 2},
                            {30, 39, 5, 4, 64, 32, 64, 1}, {40, 49, 6, 4, 64, 32, 32, 0}, {50, 59, 7, 5, 54, 25, 35, 0},
                            {60, 74, 9, 6, 42, 34, 35, 0}};
    for (const Shape& shape : shapes) {
        for (int i = shape.first; i <= shape.last; ++i) {
            SCOPED_TRACE("level index " + std::to_string(i));
            std::string text = levelCatalogue[i];
            size_t rowStart = 0;
            // Walks the dash-separated rows. The last row has no dash after it, so the end of the
            // text stands in and rowStart then passes the end. In AB-CD rows start at 0 and 3, and
            // the loop stops at 6.
            for (size_t dash = text.find('-'); rowStart < text.size(); dash = text.find('-', rowStart)) {
                if (dash == std::string::npos) dash = text.size();
                EXPECT_EQ(static_cast<int>(dash - rowStart), shape.columns) << "every row as wide as the last";
                rowStart = dash + 1;
            }
            EXPECT_EQ(text.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZ_-"), std::string::npos);
            startLevel(i);
            EXPECT_EQ(board.current.rowCount, shape.rows);
            EXPECT_EQ(board.current.columnCount, shape.columns);
            EXPECT_EQ(view.tileSize(), shape.tileSize);
            EXPECT_EQ(view.boardLeft(), shape.left);
            EXPECT_EQ(view.boardTop(), shape.top);
            EXPECT_EQ(view.shutterCount(), shape.shutters);
            EXPECT_FLOAT_EQ(view.tilePosition(shape.rows - 1, shape.columns - 1).x,
                            shape.left + (shape.columns - 1) * shape.tileSize);
        }
    }
    // No catalogue range has this shape, so it is checked directly.
    EXPECT_EQ(shutterCountFor(5, 5), 0);
}

TEST_F(BoardViewTest, SlidesWrapAroundInEveryDirection) {
    // Level index 0 starts as _FM / MO_ / _R_.
    struct Case {
        const char* name;
        int row, column, dx, dy;
        Direction direction;
        std::vector<std::string> after;
    };
    // Each case starts again from the opening grid. Column 2 reads M, _, _ from the top; moved
    // down, its last cell wraps to the top and it reads _, M, _. That case must stay last, since
    // the solved check after the loop looks at the board it leaves.
    const Case cases[] = {
        {"row 1 right", 1, 0, 30, 0, Right, {"_FM", "_MO", "_R_"}},
        {"row 0 left", 0, 2, -30, 0, Left, {"FM_", "MO_", "_R_"}},
        {"column 1 up", 2, 1, 0, -30, Up, {"_OM", "MR_", "_F_"}},
        {"column 2 down", 0, 2, 0, 30, Down, {"_F_", "MOM", "_R_"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        startLevel(0);
        testing::internal::CaptureStdout();
        drag(cellX(c.column), cellY(c.row), c.dx, c.dy);
        ASSERT_TRUE(view.sliding());
        EXPECT_EQ(stepsToCommit(), 32) << "a 64-pixel tile moves 2 pixels a step";
        std::string printed = testing::internal::GetCapturedStdout();
        EXPECT_EQ(rows(), c.after);
        ASSERT_EQ(board.history.size(), 1u);
        // The history records the cell that was pressed, with x as the column and y as the row.
        EXPECT_EQ(board.history.back().cell.x, c.column);
        EXPECT_EQ(board.history.back().cell.y, c.row);
        EXPECT_EQ(board.history.back().direction, c.direction);
        std::string grids = "curr:\n" + c.after[0] + c.after[1] + c.after[2] + "\ngoal:\n_F_MOM_R_\n";
        EXPECT_NE(printed.find(grids), std::string::npos) << printed;
        for (int r = 0; r < 3; ++r)
            for (int col = 0; col < 3; ++col)
                EXPECT_FLOAT_EQ(view.tilePosition(r, col).x, view.boardLeft() + col * 64.0f) << "tiles back at rest";
    }
    EXPECT_TRUE(puzzle.play().solved()) << "column 2 down solves level 1";
}

TEST_F(BoardViewTest, DragThresholdAndAngleBands) {
    struct Case {
        int dx, dy;
        bool taken;
        Direction direction;  // -1: no slide
    };
    // The threshold applies to each axis by itself: 10,10 is about 14 pixels long yet not taken,
    // while 11 along one axis is. A 20,20 drag is taken, but its 45 degrees lie between bands, so
    // it uses up the press without a slide.
    const Case drags[] = {{10, 10, false, -1},  {-10, 0, false, -1}, {11, 0, true, Right}, {0, 11, true, Down},
                          {-11, 0, true, Left}, {0, -11, true, Up},  {20, 20, true, -1},   {-20, -20, true, -1}};
    for (const Case& c : drags) {
        SCOPED_TRACE(testing::Message() << "drag " << c.dx << "," << c.dy);
        startLevel(0);
        view.press(ivec2(cellX(1), cellY(1)));
        // Captures around moveTo alone, so the output can be tied to recognising the drag and not
        // to the press or release.
        testing::internal::CaptureStdout();
        view.moveTo(ivec2(cellX(1) + c.dx, cellY(1) + c.dy));
        std::string printed = testing::internal::GetCapturedStdout();
        EXPECT_EQ(view.dragUsed(), c.taken);
        EXPECT_EQ(view.sliding(), c.direction >= 0);
        EXPECT_EQ(printed.empty(), !c.taken) << "every recognised drag prints its angle";
        if (c.direction >= 0) {
            EXPECT_EQ(view.slideDirection(), c.direction);
        }
        view.release();
    }
    // Angles grow clockwise because screen y points down, so Down is centred on 90. Each band is
    // 60 degrees wide, includes its lower bound and excludes its upper one: 60 is Down, 120 is
    // nothing. Right wraps through 0, from 330 up to 30.
    const std::pair<double, Direction> bands[] = {{0, Right},      {29.999, Right}, {30, -1},    {59.999, -1},
                                                  {60, Down},      {119.999, Down}, {120, -1},   {150, Left},
                                                  {209.999, Left}, {210, -1},       {240, Up},   {299.999, Up},
                                                  {300, -1},       {329.999, -1},   {330, Right}};
    for (auto [angle, direction] : bands) EXPECT_EQ(directionForAngle(angle), direction) << angle;
}

TEST_F(BoardViewTest, DragAnglePrintedAndPressesOutsideTheGridDoNothing) {
    startLevel(0);
    testing::internal::CaptureStdout();
    // Column 1 reads F, O, R and becomes R, F, O. The output is compared before any step runs, so
    // the board must already hold the new order while the tiles are still travelling.
    drag(cellX(1), cellY(0), 0, 40);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "90.000000\ncurr:\n_RMMF__O_\ngoal:\n_F_MOM_R_\n")
        << "the angle, then the grids as the slide leaves them, printed when it is made";
    stepsToCommit();

    startLevel(0);
    testing::internal::CaptureStdout();
    // The press at 20,20 lies left of and above the board, whose corner is at 64,128. The drag is
    // still recognised and prints its angle, but there is no cell to move.
    drag(20, 20, 40, 0);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "0.000000\n");
    EXPECT_FALSE(view.sliding());
    EXPECT_TRUE(board.history.empty());
}

TEST_F(BoardViewTest, PressOnACellBorderBelongsToTheCellRightOrBelow) {
    startLevel(0);
    // 64 + 128 = 192 is the first pixel of column 2, so a cell owns its left and top edges.
    drag(view.boardLeft() + 2 * 64, cellY(0), 0, 30);  // the edge between columns 1 and 2
    EXPECT_EQ(view.movingCell().x, 2);
    stepsToCommit();
    drag(cellX(0), view.boardTop() + 64, 30, 0);  // the edge between rows 0 and 1
    EXPECT_EQ(view.movingCell().y, 1);
    stepsToCommit();
}

TEST_F(BoardViewTest, OnePressGivesOneSlideAndAMovingLineIsNotDisturbed) {
    startLevel(0);
    view.press(ivec2(cellX(1), cellY(1)));
    view.moveTo(ivec2(cellX(1) + 30, cellY(1)));
    ASSERT_TRUE(view.sliding());
    // Measured from the press this is 30,60, about 63 degrees and inside the Down band, so only
    // the used-up press prevents a second slide.
    view.moveTo(ivec2(cellX(1) + 30, cellY(1) + 60));  // dragging on with the button still down starts nothing
    EXPECT_EQ(board.history.size(), 1u);
    view.release();
    // A second drag while the row is still moving is used up without effect.
    view.step();
    drag(cellX(2), cellY(0), 0, 30);
    EXPECT_EQ(view.slideDirection(), Right);
    EXPECT_EQ(board.history.size(), 1u);
    // One of the 32 steps was already run by hand above, so 31 must remain; a restarted slide
    // would need more.
    EXPECT_EQ(stepsToCommit(), 31);
    EXPECT_EQ(rows(), (std::vector<std::string>{"_FM", "_MO", "_R_"}));
}

TEST_F(BoardViewTest, SlideAndUndoLengthsByTileSize) {
    // A slide covers 2 pixels a step and an undo 1, giving 32, 27 and 21 steps against 64, 54 and
    // 42.
    const std::pair<int, int> levels[] = {{0, 64}, {50, 54}, {60, 42}};
    for (auto [level, size] : levels) {
        startLevel(level);
        drag(cellX(0), cellY(0), 40, 0);
        EXPECT_EQ(stepsToCommit(), size / 2) << "slide on level index " << level;
        undoLastMove();
        EXPECT_EQ(stepsToCommit(), size) << "undo on level index " << level;
    }
}

TEST_F(BoardViewTest, AnOddTileSizeStillMovesExactlyOneCell) {
    // A writable board that hides the fixture's const one, needed because the catalogue has no 5 x
    // 5 level. The history is cleared and layOut run by hand, in place of startLevel.
    Board& board = puzzle.play().board;
    board.goal = board.current = *parseLevel("ABCDE-FGHIJ-KLMNO-PQRST-UVWXY");  // 5 x 5: 51-pixel tiles
    board.history.clear();
    view.layOut();
    ASSERT_EQ(view.tileSize(), 51);
    const std::string before = rows()[0];
    drag(cellX(0), cellY(0), 40, 0);
    ASSERT_TRUE(view.sliding());
    // 25 steps cover 50 of the 51 pixels. A full 26th step would overshoot to 52, so the line has
    // to stop at exactly one cell.
    for (int k = 0; k < 25; ++k) view.step();
    EXPECT_FLOAT_EQ(view.tilePosition(0, 0).x, view.boardLeft() + 50.0f) << "one step short of a whole cell";
    EXPECT_EQ(stepsToCommit(), 1) << "the 26th step reaches it";
    // The last letter wraps to the front: ABCDE becomes EABCD.
    EXPECT_EQ(rows()[0], before.substr(4) + before.substr(0, 4));
    EXPECT_FLOAT_EQ(view.tilePosition(0, 0).x, static_cast<float>(view.boardLeft()));
    undoLastMove();
    EXPECT_EQ(stepsToCommit(), 51);
    EXPECT_EQ(rows()[0], before);
}

TEST_F(BoardViewTest, UndoWalksTheHistoryBackAsAStack) {
    startLevel(20);
    std::vector<std::string> start = rows();
    // Row 1, column 2 and row 2 cross one another, so undoing the moves out of order could leave a
    // different grid.
    drag(cellX(1), cellY(1), 40, 0);
    stepsToCommit();
    drag(cellX(2), cellY(3), 0, -40);
    stepsToCommit();
    std::vector<std::string> afterTwo = rows();
    drag(cellX(3), cellY(2), -40, 0);
    stepsToCommit();
    ASSERT_EQ(board.history.size(), 3u);
    undoLastMove();
    EXPECT_EQ(board.history.size(), 2u) << "the move leaves the history when its undo starts";
    stepsToCommit();
    EXPECT_EQ(rows(), afterTwo);
    undoLastMove();
    stepsToCommit();
    undoLastMove();
    stepsToCommit();
    EXPECT_EQ(rows(), start);
    EXPECT_TRUE(board.history.empty());
}

TEST_F(BoardViewTest, ANewLevelStartsWithNoLineMoving) {
    startLevel(0);
    drag(cellX(0), cellY(0), 40, 0);
    ASSERT_TRUE(view.sliding());
    startLevel(1);
    EXPECT_FALSE(view.sliding());
    EXPECT_EQ(view.ghostPicture(), nullptr);
    EXPECT_EQ(rows(), (std::vector<std::string>{"PIT", "__A", "_F_"}));
    // 100 steps outlast both a 32-step slide and a 64-step undo, so motion left over from the
    // previous level would have time to finish and alter the new grid.
    for (int k = 0; k < 100; ++k) view.step();
    EXPECT_EQ(rows(), (std::vector<std::string>{"PIT", "__A", "_F_"}));
}
