#pragma once

#include "game/assets.h"
#include "game/puzzleinplay.h"
#include "math/vec.h"
#include "puzzle/play.h"

// How the board of the puzzle in play looks and moves on screen: tile pictures and
// places, the moving line with its wrapping ghost tile, shutters, and the drag that
// starts a slide. The letters themselves are the rules' board, which changes at
// once; the view shows the letters as they stood and moves them to the new ones.
class BoardView {
public:
    BoardView(const Assets& assets, PuzzleInPlay& puzzle);

    // Lays out the board as it stands: tile size from the grid's shape, shutters, no line moving.
    void layOut();
    int boardLeft() const;
    int boardTop() const;
    // Where the tile of cell (r, c) is drawn at rest.
    vec2 restPosition(int r, int c) const;
    // Where the tile of cell (r, c) is drawn now, moving line included.
    vec2 tilePosition(int r, int c) const;
    vec2 ghostPosition() const;

    // Gives every cell its lit or unlit picture (lit only while nothing moves).
    void updateMatches();
    // One frame of the level screen: tiles, ghost, shutters, frame, undo-off, name, score.
    void draw() const;
    // The shutters below `topShutter`, the frame, the disabled undo button (when
    // `undoOff`), the name and the score.
    void drawFrameLayers(int topShutter, bool undoOff) const;
    // The puzzle's name where the frame shows it: a level's number, a fresh puzzle's ID.
    void drawName() const;
    // For a puzzle of the day, its day and whether it is today's (it counts in the
    // streak) or a past day's, in the strips either side of undo.
    void drawDay() const;
    // The move count and the par (when one is known) in their wells of the top bar.
    void drawScore() const;

    // The drag gesture, from the pointer's events; press and move return true when a
    // slide started.
    void press(ivec2 at);
    bool moveTo(ivec2 at);
    void release();
    // Whether the press held was used as a drag (it starts nothing more until released).
    bool dragUsed() const { return pressTaken; }

    // Shows a change the rules made: prints the grids and plays its sound, then moves
    // the line from the letters before to the new ones (a slide at full speed, an undo at
    // half), or shows a whole new board at once. A line still moving is finished first.
    void showChange(const BoardChange& change);
    // Slides a line as a drag on move.cell in move.direction would: the same sounds,
    // history entry and motion.
    void slideLine(const Move& move);
    // One motion step of the moving line; it comes to rest on reaching a whole cell.
    void step();
    // Runs the moving line, if any, to its rest at once.
    void finish();

    bool sliding() const { return moving; }
    Direction slideDirection() const { return direction; }
    ivec2 movingCell() const { return slideCell; }
    const Image* ghostPicture() const { return ghost; }
    int tileSize() const { return size; }
    int shutterCount() const { return shutters; }
    Image* tileImage(int r, int c) const { return pictures[r][c]; }
    const LetterGrid& shown() const { return letters; }

private:
    vec2 lineDisplacement() const;
    bool inMovingLine(int r, int c) const;
    int lineLength() const;
    ivec2 lineCell(int k) const;
    void showLineUnlit();
    void startMoving(const Move& move, int step);
    bool cellUnderPress(ivec2& cell) const;
    bool startDrag(Direction direction);
    void comeToRest();

    const Assets& assets;
    PuzzleInPlay& puzzle;
    LetterGrid letters;                          // on screen at rest, before the moving line's turn
    Image* pictures[gridLimit][gridLimit] = {};  // pictures belong to the assets
    int size = 32;
    int shutters = 0;  // shutters masking the frame's window around a small grid
    // The line that is moving, if any (a slide or an undo): the move it makes,
    // the pixels it has travelled and how many more each motion step adds.
    bool moving = false;
    ivec2 slideCell;
    Direction direction = Up;
    int offset = 0;
    int stepPixels = 0;
    Image* ghost = nullptr;  // the tile wrapping in at the far end
    // The press being tracked by the drag gesture.
    bool pressActive = false;  // down, not yet past the threshold
    bool pressTaken = false;   // already used as a drag; ignored until released
    ivec2 pressPoint;
};

constexpr int dragThreshold = 10;

// How many shutters mask the frame's window around a grid of this shape.
int shutterCountFor(int columns, int rows);
// The direction a drag at this angle (degrees, y downwards) picks; -1 in the dead zones.
Direction directionForAngle(double angle);
// A number's digits, levelDigitStep apart, centred across `centre`.x, their tops at `centre`.y.
void drawCentredNumber(const Assets& assets, int n, ivec2 centre);
