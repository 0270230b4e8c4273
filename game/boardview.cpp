/*
 * Draws the puzzle's letter grid and animates one sliding row or column at a time. A drag goes
 * through press, moveTo and startDrag to the rules, and the change they return goes to showChange,
 * which puts back the letters from before the move and sets the line in motion. Calls to step then
 * add to the offset until comeToRest applies the move to the shown letters. While a line moves,
 * the rules' board is therefore ahead of the picture, and finish closes that gap. layOut must come
 * before drawing, since it sets the sizes, but it leaves the tile pictures to updateMatches.
 */
#include "game/boardview.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <numbers>
#include <string>

#include "game/diagnostics.h"
#include "game/layout.h"
#include "game/text.h"
#include "progress/freshrecord.h"
#include "progress/scores.h"

namespace {

// A 32-pixel tile takes 16 steps to slide and 32 to undo.
constexpr int slideStep = 2;  // pixels per motion step; an undo moves at half speed
constexpr int undoStep = 1;

bool forward(Direction direction) { return direction == Right || direction == Down; }

}  // namespace

BoardView::BoardView(const Assets& assets, PuzzleInPlay& puzzle) : assets(assets), puzzle(puzzle) {}

void BoardView::layOut() {
    letters = puzzle.board().current;
    // The longer side alone sets the tile size, a square grid going by its width. The division
    // rounds down, so that side cannot outgrow its limit.
    const int fit = letters.rowCount > letters.columnCount ? layout::boardMaxHeight / letters.rowCount
                                                           : layout::boardMaxWidth / letters.columnCount;
    size = std::min(fit, layout::tileMaxSize);
    shutters = shutterCountFor(letters.columnCount, letters.rowCount);
    // A puzzle always begins at rest, whatever the previous one left behind.
    moving = false;
    ghost = nullptr;
    offset = stepPixels = 0;
    slideCell = ivec2();
    // A press still held from the previous puzzle is forgotten, so moveTo ignores it until the
    // next press.
    pressActive = pressTaken = false;
    pressPoint = ivec2();
}

// How far the moving line stands from its rest position.
vec2 BoardView::lineDisplacement() const {
    float d = static_cast<float>(forward(direction) ? offset : -offset);
    return movesRow(direction) ? vec2(d, 0) : vec2(0, d);
}

bool BoardView::inMovingLine(int r, int c) const {
    return moving && (movesRow(direction) ? r == slideCell.y : c == slideCell.x);
}

int BoardView::lineLength() const { return movesRow(direction) ? letters.columnCount : letters.rowCount; }

// The cell at position k along the moving line.
ivec2 BoardView::lineCell(int k) const { return movesRow(direction) ? ivec2(k, slideCell.y) : ivec2(slideCell.x, k); }

// The moving line shows unlit pictures of its letters as they stand.
void BoardView::showLineUnlit() {
    for (int k = 0; k < lineLength(); ++k) {
        ivec2 cell = lineCell(k);
        pictures[cell.y][cell.x] = assets.tile(letters.at(cell), false);
    }
}

// The cell and direction are set first because lineCell and lineLength read them, and the letters
// must still be those from before the move. Sliding a five-column row to the right takes the ghost
// from column 4, to the left from column 0.
void BoardView::startMoving(const Move& move, int pixels) {
    slideCell = move.cell;
    direction = move.direction;
    stepPixels = pixels;
    offset = 0;
    showLineUnlit();
    // The letter pushed off the leading end enters at the other as the ghost.
    ivec2 wrapping = lineCell(forward(move.direction) ? lineLength() - 1 : 0);
    ghost = assets.tile(letters.at(wrapping), false);
    moving = true;
}

// The press point's cell; a press on an edge shared by two cells belongs to the one right of or below it.
bool BoardView::cellUnderPress(ivec2& cell) const {
    // The search goes on after a hit, so when two cells both contain the point the later one wins,
    // which is the one further right or lower.
    bool hit = false;
    for (int c = 0; c < letters.columnCount; ++c) {
        for (int r = 0; r < letters.rowCount; ++r) {
            const Rect tile{boardLeft() + c * size, boardTop() + r * size, boardLeft() + (c + 1) * size,
                            boardTop() + (r + 1) * size};
            if (tile.contains(pressPoint)) {
                cell = ivec2(c, r);
                hit = true;
            }
        }
    }
    return hit;
}

bool BoardView::startDrag(Direction towards) {
    ivec2 cell;
    if (!cellUnderPress(cell)) return false;
    showChange(puzzle.play().slide(Move{cell, towards}));
    return true;
}

// Makes on the shown letters the move the rules have already made. The line's pictures must then
// be set again, as its places hold other letters now, and clearing the offset in the same call
// keeps the tiles from jumping: the new letters at rest stand where the old ones had arrived.
void BoardView::comeToRest() {
    applyMove(letters, Move{slideCell, direction});
    showLineUnlit();
    // Lights nothing yet: the line counts as moving until this pass is over.
    updateMatches();
    moving = false;
    ghost = nullptr;
    offset = 0;
}

// Halves are rounded down: five columns of 45 pixels are 225 wide and start 112 left of the
// centre.
int BoardView::boardLeft() const { return layout::boardCentre.x - (letters.columnCount * size) / 2; }
int BoardView::boardTop() const { return layout::boardCentre.y - (letters.rowCount * size) / 2; }

vec2 BoardView::restPosition(int r, int c) const {
    return vec2(static_cast<float>(boardLeft() + c * size), static_cast<float>(boardTop() + r * size));
}

vec2 BoardView::tilePosition(int r, int c) const {
    vec2 at = restPosition(r, c);
    if (inMovingLine(r, c)) at += lineDisplacement();
    return at;
}

vec2 BoardView::ghostPosition() const {
    // The ghost's rest place is one cell outside the grid, on the side the line moves away from.
    // For a slide to the right that is column -1, and a whole cell of travel brings it onto column
    // 0.
    ivec2 cell = lineCell(forward(direction) ? -1 : lineLength());
    vec2 at = restPosition(cell.y, cell.x);
    at += lineDisplacement();
    return at;
}

// drawFrameLayers takes this count as the number of shutters to draw, starting from index 0, so
// the holes must be listed with the widest first and the count must stay within the four shutter
// pictures.
int shutterCountFor(int columns, int rows) {
    int count = 0;
    for (ivec2 hole : layout::shutterHoles) count += columns <= hole.x && rows <= hole.y;
    return count;
}

// While a line moves, a matching cell keeps whatever picture it has, wherever it lies, and the
// others are set to unlit. Matches in the moving line therefore light up on a later call, made
// once it rests.
void BoardView::updateMatches() {
    const LetterGrid& goal = puzzle.board().goal;
    for (int r = 0; r < letters.rowCount; ++r) {
        for (int c = 0; c < letters.columnCount; ++c) {
            const char letter = letters.cells[r][c];
            const bool lit = goal.cells[r][c] == letter;
            if (lit && moving) continue;  // a moving line keeps its unlit pictures
            pictures[r][c] = assets.tile(letter, lit);
        }
    }
}

void BoardView::drawName() const {
    if (const std::optional<FreshPuzzle>& fresh = puzzle.fresh()) {
        assets.idPlate->draw(layout::idPlateAt.x, layout::idPlateAt.y);
        const std::string text = formatPuzzleId(fresh->id);
        // Its best, as the level select shows a level's: the mark once solved in par or
        // fewer without a hint; under the ID, which the longest fills the plate with.
        auto best = freshRecord.best.find(text);
        if (best != freshRecord.best.end() && solvedAtPar(best->second, puzzle.par()))
            assets.levPar->draw(layout::freshParMarkAt.x, layout::freshParMarkAt.y);
        drawGlyphs(assets, text, layout::puzzleIdLeft(static_cast<int>(text.size())), layout::puzzleIdEnd.y,
                   layout::puzzleIdStep);
        return;
    }
    // Levels count from 0 but are shown from 1, so level 11 reads 12. There is room for two
    // digits: n must stay below 100, or n / 10 would index past the ten digit pictures.
    const int n = puzzle.level() + 1;
    const ivec2 at = layout::levelDigitAt;
    if (n < 10) {
        assets.digit[n]->draw(at.x, at.y);
    } else {
        assets.digit[n / 10]->draw(at.x, at.y);
        assets.digit[n % 10]->draw(at.x + layout::levelDigitStep, at.y);
    }
}

// The width is one step for each digit after the first, plus one digit's picture. n must not be
// negative, since a minus sign has no place in the digit array.
void drawCentredNumber(const Assets& assets, int n, ivec2 centre) {
    const std::string digits = std::to_string(n);
    const int width = static_cast<int>(digits.size() - 1) * layout::levelDigitStep + assets.digit[0]->width;
    int x = centre.x - width / 2;
    for (char d : digits) {
        assets.digit[d - '0']->draw(x, centre.y);
        x += layout::levelDigitStep;
    }
}

void BoardView::drawScore() const {
    // Four digits fill the well.
    drawCentredNumber(assets, std::min(puzzle.play().moveCount(), 9999), layout::movesDigitsCentre);
    // A par of 0 stands for unknown and leaves its well empty.
    if (puzzle.par() > 0) drawCentredNumber(assets, puzzle.par(), layout::parDigitsCentre);
}

void BoardView::drawFrameLayers(int topShutter, bool undoOff) const {
    for (int k = topShutter - 1; k >= 0; --k) assets.shutter[k]->draw(0, 0);
    assets.gameboard->draw(0, 0);
    if (undoOff) assets.butterflyOff->draw(layout::undoOffAt.x, layout::undoOffAt.y);
    drawName();
    drawDay();
    drawScore();
}

void BoardView::drawDay() const {
    const std::optional<DailyDay>& daily = puzzle.daily();
    if (!daily) return;
    drawText(assets, "Day " + formatDate(daily->day), static_cast<float>(layout::dayLabelAt.x),
             static_cast<float>(layout::dayLabelAt.y), {TextAlign::Left, 0.75f, TextTone::Gold});
    drawText(assets, daily->late ? "past day" : "today's", static_cast<float>(layout::dayNoteEnd.x),
             static_cast<float>(layout::dayNoteEnd.y), {TextAlign::Right, 0.75f, TextTone::Cream});
}

// The tiles and the ghost go first because a moving line reaches beyond the grid's edge; the
// shutters and the frame are then painted over what sticks out.
void BoardView::draw() const {
    const float tile = static_cast<float>(size);
    for (int r = 0; r < letters.rowCount; ++r)
        for (int c = 0; c < letters.columnCount; ++c)
            if (Image* image = pictures[r][c]) image->draw(tilePosition(r, c), vec2(tile, tile));
    if (ghost) ghost->draw(ghostPosition(), vec2(tile, tile));
    drawFrameLayers(shutters, !puzzle.play().canUndo());
}

// Expects an angle from 0 up to 360. Each direction owns 60 degrees around its axis, the lower
// bound included and the upper not, with 30 degrees of dead zone between: 29 is Right, 30 and 45
// are nothing, 60 is Down.
Direction directionForAngle(double angle) {
    if (angle >= 330 || angle < 30) return Right;
    if (angle >= 60 && angle < 120) return Down;
    if (angle >= 150 && angle < 210) return Left;
    if (angle >= 240 && angle < 300) return Up;
    return -1;
}

void BoardView::press(ivec2 at) {
    if (pressTaken || pressActive) return;
    pressPoint = at;
    assets.play(SoundId::Pickup);
    pressActive = true;
}

bool BoardView::moveTo(ivec2 at) {
    if (!pressActive) return false;
    const int dx = at.x - pressPoint.x, dy = at.y - pressPoint.y;
    if (std::abs(dx) <= dragThreshold && std::abs(dy) <= dragThreshold) return false;
    // The press is used up before its direction is judged, so a drag into a dead zone, off the
    // board or during a slide also needs a release before another can start.
    pressActive = false;
    pressTaken = true;
    // atan2 gives -180 to 180 degrees, and negative angles are turned into 0 to 360. A drag
    // straight up, dx 0 and dy -20, gives -90 and becomes 270.
    double angle = std::atan2(static_cast<double>(dy), static_cast<double>(dx)) / std::numbers::pi / 2 * 360;
    if (angle < 0) angle += 360;
    printDragAngle(angle);
    const Direction towards = directionForAngle(angle);
    return towards >= 0 && !moving && startDrag(towards);
}

void BoardView::release() { pressActive = pressTaken = false; }

void BoardView::showChange(const BoardChange& change) {
    if (change.kind == BoardChange::Kind::None) return;
    // Must come before the letters are replaced: comeToRest works on the old line, and a line left
    // moving would keep updateMatches from lighting the matches of a jump.
    finish();
    assets.play(SoundId::Release);
    printGrids(puzzle.board().current, puzzle.board().goal);
    letters = change.before;
    if (change.kind == BoardChange::Kind::Jump) {
        letters = puzzle.board().current;
        updateMatches();
    } else {
        startMoving(change.line, change.kind == BoardChange::Kind::Back ? undoStep : slideStep);
    }
}

// Plays the pickup sound itself, as there is no press here to have played it.
void BoardView::slideLine(const Move& move) {
    assets.play(SoundId::Pickup);
    showChange(puzzle.play().slide(move));
}

void BoardView::step() {
    if (!moving) return;
    // With a 45-pixel tile and two pixels a step, the 23rd step makes 46 and the line comes to
    // rest in the same call, so the extra pixel is not drawn.
    offset += stepPixels;
    // A whole cell, whatever the tile size: the line never passes its next rest position.
    if (offset >= size) comeToRest();
}

// The loop ends because startMoving is given a step of 1 or 2 pixels, so the offset grows until it
// covers a cell.
void BoardView::finish() {
    while (moving) step();
}
