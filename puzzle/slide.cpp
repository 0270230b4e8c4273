/*
 * Turns a mouse drag into the sliding of one row or column by one cell, with the tile pushed off
 * one end coming in at the other. trackGesture picks a direction from the drag and calls
 * startSlide, which finds the pressed cell, records the move and sets up a ghost picture of the
 * wrapping tile. stepSlide then shifts the line's pixel positions until they meet the cell grid
 * again, and commitSlide rotates the letters. Until that commit board.current holds the old
 * arrangement, although a dragged move is already in board.history.
 */
#include "puzzle/slide.h"

#include <cmath>
#include <cstdio>
#include <numbers>

#include "game/assets.h"
#include "puzzle/board.h"
#include "puzzle/matching.h"
#include "runtime/framepump.h"

bool pressActive = false;
bool pressTaken = false;
ivec2 pressPoint;
int dragThreshold = 10;

namespace {

// One of the two steps is zero and the other is 2 pixels either way. stepSlide waits for an exact
// multiple of the tile size, so that size has to be even for a slide to end after one cell.
void setSlideStep(Direction direction) {
    board.slideDirection = direction;
    board.stepX = direction == Right ? 2 : direction == Left ? -2 : 0;
    board.stepY = direction == Down ? 2 : direction == Up ? -2 : 0;
}

bool movesRow(Direction direction) { return direction == Left || direction == Right; }

// Rows run together without breaks: a grid of 2 rows and 3 columns prints as six characters on one
// line.
void printGrid(const char (&grid)[gridLimit][gridLimit]) {
    for (int r = 0; r < board.rowCount; ++r)
        for (int c = 0; c < board.columnCount; ++c) std::printf("%c", grid[r][c]);
    std::printf("\n");
}

}  // namespace

// Each direction owns 60 degrees, with 30-degree gaps between them, so 45 gives -1. Right spans
// the wrap at 0, hence its "or" where the others use "and".
Direction directionForAngle(double angle) {
    if (angle >= 330 || angle < 30) return Right;
    if (angle >= 60 && angle < 120) return Down;
    if (angle >= 150 && angle < 210) return Left;
    if (angle >= 240 && angle < 300) return Up;
    return -1;
}

void refreshRowImages(int row) {
    for (int c = 0; c < board.columnCount; ++c) board.tileImage[row][c] = tileImageFor(board.current[row][c], false);
}

void refreshColumnImages(int column) {
    for (int r = 0; r < board.rowCount; ++r)
        board.tileImage[r][column] = tileImageFor(board.current[r][column], false);
}

// The drag is tested before the button state, so a drag that passes the threshold in the same
// frame as the release still counts.
void trackGesture() {
    if (pressActive) {
        int dx = pointerX - pressPoint.x;
        int dy = pointerY - pressPoint.y;
        // The axes are tested separately and strictly: with a threshold of 10, a drag of 11 along
        // one axis is enough, while 8 along both is not.
        if (std::abs(dx) > dragThreshold || std::abs(dy) > dragThreshold) {
            pressActive = false;
            // The press is used up even if the angle falls in a gap or a line is still moving; the
            // player must release before trying again.
            pressTaken = true;
            double angle = std::atan2(static_cast<double>(dy), static_cast<double>(dx)) / std::numbers::pi / 2 * 360;
            // atan2 gives -180 to 180 once in degrees. A drag straight up has a negative dy and
            // gives -90, which becomes 270, the middle of Up.
            if (angle < 0) angle += 360;
            std::printf("%f\n", angle);
            Direction direction = directionForAngle(angle);
            if (direction >= 0 && !board.sliding) {
                setSlideStep(direction);
                startSlide(false);
            }
        }
    }
    if (leftDown) {
        // Without the pressTaken test, a button still held after a drag would count as a new press
        // and could start a second slide.
        if (!pressTaken && !pressActive) {
            pressPoint = ivec2(pointerX, pointerY);
            sndPickup->play();
            pressActive = true;
        }
    } else {
        pressActive = false;
        pressTaken = false;
    }
}

// With fromUndo set, the caller must already have filled in slideCell, slideDirection and the
// step, as nothing is hit-tested or recorded then.
void startSlide(bool fromUndo) {
    if (!fromUndo) {
        bool hit = false;
        for (int c = 0; c < board.columnCount; ++c) {
            for (int r = 0; r < board.rowCount; ++r) {
                int x0 = boardLeft() + c * board.tileSize;
                int y0 = boardTop() + r * board.tileSize;
                // No early exit: a press on a shared edge belongs to the cell right of or below it.
                if (pointInRect(pressPoint.x, pressPoint.y, x0, y0, x0 + board.tileSize, y0 + board.tileSize)) {
                    board.slideCell = ivec2(c, r);
                    hit = true;
                }
            }
        }
        // A press outside the board leaves slideCell and the history untouched and starts nothing.
        if (!hit) return;
        sndRelease->play();
        board.history.push_back(Move{board.slideCell, board.slideDirection});
    }
    int r0 = board.slideCell.y;
    int c0 = board.slideCell.x;
    int n = board.columnCount;
    int m = board.rowCount;
    float size = static_cast<float>(board.tileSize);
    if (movesRow(board.slideDirection))
        refreshRowImages(r0);
    else
        refreshColumnImages(c0);
    // The ghost shows the tile about to leave and waits one cell beyond the opposite end. With 5
    // columns moving Right, it copies column 4 and starts one tile left of column 0.
    switch (board.slideDirection) {
        case Right:
            board.ghostImage = board.tileImage[r0][n - 1];
            board.ghostPosition = vec2(board.tilePosition[r0][0].x - size, board.tilePosition[r0][0].y);
            break;
        case Left:
            board.ghostImage = board.tileImage[r0][0];
            board.ghostPosition = vec2(board.tilePosition[r0][n - 1].x + size, board.tilePosition[r0][n - 1].y);
            break;
        case Up:
            board.ghostImage = board.tileImage[0][c0];
            board.ghostPosition = vec2(board.tilePosition[m - 1][c0].x, board.tilePosition[m - 1][c0].y + size);
            break;
        default:
            board.ghostImage = board.tileImage[m - 1][c0];
            board.ghostPosition = vec2(board.tilePosition[0][c0].x, board.tilePosition[0][c0].y - size);
            break;
    }
    board.sliding = true;
}

void stepSlide() {
    if (!board.sliding) return;
    bool snapped = false;
    if (movesRow(board.slideDirection)) {
        int r0 = board.slideCell.y;
        for (int c = 0; c < board.columnCount; ++c) {
            board.tilePosition[r0][c].x += static_cast<float>(board.stepX);
            // Tested after the move, since a line at rest is already aligned. With 64-pixel tiles,
            // column 1 goes from offset 64 to 128 in 32 steps and snaps there.
            if (static_cast<int>(board.tilePosition[r0][c].x - static_cast<float>(boardLeft())) % board.tileSize == 0)
                snapped = true;
        }
    } else {
        int c0 = board.slideCell.x;
        for (int r = 0; r < board.rowCount; ++r) {
            board.tilePosition[r][c0].y += static_cast<float>(board.stepY);
            if (static_cast<int>(board.tilePosition[r][c0].y - static_cast<float>(boardTop())) % board.tileSize == 0)
                snapped = true;
        }
    }
    board.ghostPosition += vec2(static_cast<float>(board.stepX), static_cast<float>(board.stepY));
    // Committed only after the loop, when every tile of the line has taken this step, because
    // commitSlide takes a whole tile size off each.
    if (snapped) commitSlide();
}

// Letters and pictures move on by one index while positions go back by one tile, so the screen
// looks unchanged and each cell is at its resting place again.
void commitSlide() {
    if (board.sliding) {
        int r0 = board.slideCell.y;
        int c0 = board.slideCell.x;
        int n = board.columnCount;
        int m = board.rowCount;
        float size = static_cast<float>(board.tileSize);
        switch (board.slideDirection) {
            case Right: {
                char kept = board.current[r0][n - 1];
                // Runs from the far end down so that each source is read before it is overwritten:
                // A B C becomes C A B, with C coming from kept.
                for (int k = n - 1; k >= 1; --k) {
                    board.tileImage[r0][k] = board.tileImage[r0][k - 1];
                    board.current[r0][k] = board.current[r0][k - 1];
                    board.tilePosition[r0][k].x -= size;
                }
                board.current[r0][0] = kept;
                board.tileImage[r0][0] = board.ghostImage;
                board.tilePosition[r0][0].x -= size;
                break;
            }
            case Left: {
                char kept = board.current[r0][0];
                // Runs upwards for the same reason, as the sources now lie to the right: A B C
                // becomes B C A.
                for (int k = 0; k <= n - 2; ++k) {
                    board.tileImage[r0][k] = board.tileImage[r0][k + 1];
                    board.current[r0][k] = board.current[r0][k + 1];
                    board.tilePosition[r0][k].x += size;
                }
                board.current[r0][n - 1] = kept;
                board.tileImage[r0][n - 1] = board.ghostImage;
                board.tilePosition[r0][n - 1].x += size;
                break;
            }
            case Up: {
                char kept = board.current[0][c0];
                for (int k = 0; k <= m - 2; ++k) {
                    board.tileImage[k][c0] = board.tileImage[k + 1][c0];
                    board.current[k][c0] = board.current[k + 1][c0];
                    board.tilePosition[k][c0].y += size;
                }
                board.current[m - 1][c0] = kept;
                board.tileImage[m - 1][c0] = board.ghostImage;
                board.tilePosition[m - 1][c0].y += size;
                break;
            }
            default: {
                char kept = board.current[m - 1][c0];
                for (int k = m - 1; k >= 1; --k) {
                    board.tileImage[k][c0] = board.tileImage[k - 1][c0];
                    board.current[k][c0] = board.current[k - 1][c0];
                    board.tilePosition[k][c0].y -= size;
                }
                board.current[0][c0] = kept;
                board.tileImage[0][c0] = board.ghostImage;
                board.tilePosition[0][c0].y -= size;
                break;
            }
        }
        std::printf("curr:\n");
        printGrid(board.current);
        std::printf("goal:\n");
        printGrid(board.goal);
        // Runs once the letters are in their new cells, but while board.sliding is still true.
        updateMatches();
    }
    board.sliding = false;
    board.ghostImage = nullptr;
}

void finishSlide() {
    while (board.sliding) stepSlide();
}

// Drops a moving line without committing it: letters, tile positions and history stay as they are.
// If the button is still held, the next trackGesture notes a new press.
void resetSlideState() {
    board.sliding = false;
    board.ghostImage = nullptr;
    board.stepX = board.stepY = 0;
    board.slideCell = ivec2();
    pressActive = false;
    pressTaken = false;
}
