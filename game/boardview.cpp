#include "game/boardview.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <numbers>
#include <string>

#include "game/assets.h"
#include "game/diagnostics.h"
#include "game/fresh.h"
#include "game/layout.h"
#include "puzzle/board.h"
#include "runtime/framepump.h"

BoardView boardView;
Gesture gesture;

namespace {

constexpr int slideStep = 2;  // pixels per motion step; an undo moves at half speed
constexpr int undoStep = 1;

bool forward(Direction direction) { return direction == Right || direction == Down; }

void computeTileSize() {
    const LetterGrid& grid = boardView.shown;
    int size = grid.rowCount > grid.columnCount ? layout::boardMaxHeight / grid.rowCount
                                                : layout::boardMaxWidth / grid.columnCount;
    boardView.tileSize = size > layout::tileMaxSize ? layout::tileMaxSize : size;
}

// How far the moving line stands from its rest position.
vec2 lineDisplacement() {
    float d = static_cast<float>(forward(boardView.slideDirection) ? boardView.offset : -boardView.offset);
    return movesRow(boardView.slideDirection) ? vec2(d, 0) : vec2(0, d);
}

bool inMovingLine(int r, int c) {
    return boardView.sliding &&
           (movesRow(boardView.slideDirection) ? r == boardView.slideCell.y : c == boardView.slideCell.x);
}

int lineLength() { return movesRow(boardView.slideDirection) ? boardView.shown.columnCount : boardView.shown.rowCount; }

// The cell at position k along the moving line.
ivec2 lineCell(int k) {
    return movesRow(boardView.slideDirection) ? ivec2(k, boardView.slideCell.y) : ivec2(boardView.slideCell.x, k);
}

// The moving line shows unlit pictures of its letters as they stand.
void showLineUnlit() {
    for (int k = 0; k < lineLength(); ++k) {
        ivec2 cell = lineCell(k);
        boardView.tileImage[cell.y][cell.x] = tileImageFor(boardView.shown.at(cell), false);
    }
}

void startMoving(const Move& move, int step) {
    boardView.slideCell = move.cell;
    boardView.slideDirection = move.direction;
    boardView.step = step;
    boardView.offset = 0;
    showLineUnlit();
    // The letter pushed off the leading end enters at the other as the ghost.
    ivec2 wrapping = lineCell(forward(move.direction) ? lineLength() - 1 : 0);
    boardView.ghostImage = tileImageFor(boardView.shown.at(wrapping), false);
    boardView.sliding = true;
}

// The press point's cell; a press on an edge shared by two cells belongs to the one right of or below it.
bool cellUnderPress(ivec2& cell) {
    bool hit = false;
    const int size = boardView.tileSize;
    for (int c = 0; c < boardView.shown.columnCount; ++c) {
        for (int r = 0; r < boardView.shown.rowCount; ++r) {
            int x0 = boardLeft() + c * size;
            int y0 = boardTop() + r * size;
            if (pointInRect(gesture.pressPoint.x, gesture.pressPoint.y, x0, y0, x0 + size, y0 + size)) {
                cell = ivec2(c, r);
                hit = true;
            }
        }
    }
    return hit;
}

bool startDrag(Direction direction) {
    ivec2 cell;
    if (!cellUnderPress(cell)) return false;
    showChange(slideBoard(Move{cell, direction}));
    return true;
}

void comeToRest() {
    applyMove(boardView.shown, Move{boardView.slideCell, boardView.slideDirection});
    showLineUnlit();
    // Lights nothing yet: the line counts as moving until this pass is over.
    updateMatches();
    boardView.sliding = false;
    boardView.ghostImage = nullptr;
    boardView.offset = 0;
}

}  // namespace

void layOutBoard() {
    boardView.shown = board.current;
    computeTileSize();
    boardView.shutterCount = shutterCountFor(boardView.shown.columnCount, boardView.shown.rowCount);
    // A level always begins at rest, whatever the previous one left behind.
    boardView.sliding = false;
    boardView.ghostImage = nullptr;
    boardView.offset = boardView.step = 0;
    boardView.slideCell = ivec2();
    gesture = Gesture();
}

int boardLeft() { return layout::boardCentre.x - (boardView.shown.columnCount * boardView.tileSize) / 2; }
int boardTop() { return layout::boardCentre.y - (boardView.shown.rowCount * boardView.tileSize) / 2; }

vec2 restPosition(int r, int c) {
    return vec2(static_cast<float>(boardLeft() + c * boardView.tileSize),
                static_cast<float>(boardTop() + r * boardView.tileSize));
}

vec2 tilePosition(int r, int c) {
    vec2 at = restPosition(r, c);
    if (inMovingLine(r, c)) at += lineDisplacement();
    return at;
}

vec2 ghostPosition() {
    ivec2 cell = lineCell(forward(boardView.slideDirection) ? -1 : lineLength());
    vec2 at = restPosition(cell.y, cell.x);
    at += lineDisplacement();
    return at;
}

int shutterCountFor(int columns, int rows) {
    int count = 0;
    for (ivec2 hole : layout::shutterHoles) count += columns <= hole.x && rows <= hole.y;
    return count;
}

bool updateMatches() {
    int matched = 0;
    const LetterGrid& shown = boardView.shown;
    for (int r = 0; r < shown.rowCount; ++r) {
        for (int c = 0; c < shown.columnCount; ++c) {
            char letter = shown.cells[r][c];
            if (board.goal.cells[r][c] == letter) {
                if (!boardView.sliding) boardView.tileImage[r][c] = tileImageFor(letter, true);
                ++matched;
            } else {
                boardView.tileImage[r][c] = tileImageFor(letter, false);
            }
        }
    }
    return matched >= shown.rowCount * shown.columnCount;
}

void drawLevelNumber() {
    if (freshInPlay) {
        drawPuzzleId();
        return;
    }
    int n = currentLevel + 1;
    const ivec2 at = layout::levelDigitAt;
    if (n < 10) {
        imgDigit[n]->draw(at.x, at.y);
    } else {
        imgDigit[n / 10]->draw(at.x, at.y);
        imgDigit[n % 10]->draw(at.x + layout::levelDigitStep, at.y);
    }
}

void drawCentredNumber(int n, ivec2 centre) {
    const std::string digits = std::to_string(n);
    const int width = static_cast<int>(digits.size() - 1) * layout::levelDigitStep + imgDigit[0]->width;
    int x = centre.x - width / 2;
    for (char d : digits) {
        imgDigit[d - '0']->draw(x, centre.y);
        x += layout::levelDigitStep;
    }
}

void drawScore() {
    drawCentredNumber(std::min(moveCount(), 9999), layout::movesDigitsCentre);  // four digits fill the well
    if (!play.solution.empty()) drawCentredNumber(static_cast<int>(play.solution.size()), layout::parDigitsCentre);
}

void drawBoard() {
    const float size = static_cast<float>(boardView.tileSize);
    const vec2 tile(size, size);
    for (int r = 0; r < boardView.shown.rowCount; ++r)
        for (int c = 0; c < boardView.shown.columnCount; ++c)
            if (Image* image = boardView.tileImage[r][c]) image->draw(tilePosition(r, c), tile);
    if (boardView.ghostImage) boardView.ghostImage->draw(ghostPosition(), tile);
    for (int k = boardView.shutterCount - 1; k >= 0; --k) imgShutter[k]->draw(0, 0);
    imgGameboard->draw(0, 0);
    if (!canUndo()) imgButterflyOff->draw(layout::undoOffAt.x, layout::undoOffAt.y);
    drawLevelNumber();
    drawScore();
}

Direction directionForAngle(double angle) {
    if (angle >= 330 || angle < 30) return Right;
    if (angle >= 60 && angle < 120) return Down;
    if (angle >= 150 && angle < 210) return Left;
    if (angle >= 240 && angle < 300) return Up;
    return -1;
}

bool trackGesture() {
    bool slid = false;
    if (gesture.pressActive) {
        int dx = pointerX - gesture.pressPoint.x;
        int dy = pointerY - gesture.pressPoint.y;
        if (std::abs(dx) > dragThreshold || std::abs(dy) > dragThreshold) {
            gesture.pressActive = false;
            gesture.pressTaken = true;
            double angle = std::atan2(static_cast<double>(dy), static_cast<double>(dx)) / std::numbers::pi / 2 * 360;
            if (angle < 0) angle += 360;
            printDragAngle(angle);
            Direction direction = directionForAngle(angle);
            if (direction >= 0 && !boardView.sliding) slid = startDrag(direction);
        }
    }
    if (leftDown) {
        if (!gesture.pressTaken && !gesture.pressActive) {
            gesture.pressPoint = ivec2(pointerX, pointerY);
            sndPickup->play();
            gesture.pressActive = true;
        }
    } else {
        gesture.pressActive = false;
        gesture.pressTaken = false;
    }
    return slid;
}

void showChange(const BoardChange& change) {
    if (change.kind == BoardChange::Kind::None) return;
    finishSlide();
    sndRelease->play();
    printGrids(board.current, board.goal);
    boardView.shown = change.before;
    if (change.kind == BoardChange::Kind::Jump) {
        boardView.shown = board.current;
        updateMatches();
    } else {
        startMoving(change.line, change.kind == BoardChange::Kind::Back ? undoStep : slideStep);
    }
}

void slideLine(const Move& move) {
    sndPickup->play();
    showChange(slideBoard(move));
}

void undoLastMove() { showChange(undoBoard()); }

void stepSlide() {
    if (!boardView.sliding) return;
    boardView.offset += boardView.step;
    // A whole cell, whatever the tile size: the line never passes its next rest position.
    if (boardView.offset >= boardView.tileSize) comeToRest();
}

void finishSlide() {
    while (boardView.sliding) stepSlide();
}
