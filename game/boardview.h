#pragma once

#include "math/vec.h"
#include "puzzle/play.h"
#include "runtime/image.h"

// How the board of the level being played looks and moves on screen: tile
// pictures and places, the moving line with its wrapping ghost tile, shutters,
// and the drag that starts a slide. The letters themselves are the puzzle's board,
// which changes at once; the view shows the letters as they stood and moves them
// to the new ones.
struct BoardView {
    LetterGrid shown;                             // the letters on screen at rest, before the moving line's turn
    Image* tileImage[gridLimit][gridLimit] = {};  // pictures belong to tilePictures
    int tileSize = 32;
    int shutterCount = 0;  // shutters masking the frame's window around a small grid
    // The line that is moving, if any (a slide or an undo): the move it makes,
    // the pixels it has travelled and how many more each motion step adds.
    bool sliding = false;
    ivec2 slideCell;
    Direction slideDirection = Up;
    int offset = 0;
    int step = 0;
    Image* ghostImage = nullptr;  // the tile wrapping in at the far end
};

// The press being tracked by the drag gesture.
struct Gesture {
    bool pressActive = false;  // down, not yet past the threshold
    bool pressTaken = false;   // already used as a drag; ignored until released
    ivec2 pressPoint;
};

extern BoardView boardView;
extern Gesture gesture;

constexpr int dragThreshold = 10;

// Lays out the board just set up: tile size from the grid's shape, shutters, no line moving.
void layOutBoard();
int boardLeft();
int boardTop();
// Where the tile of cell (r, c) is drawn at rest.
vec2 restPosition(int r, int c);
// Where the tile of cell (r, c) is drawn now, moving line included.
vec2 tilePosition(int r, int c);
vec2 ghostPosition();
// How many shutters mask the frame's window around a grid of this shape.
int shutterCountFor(int columns, int rows);

// Gives every cell its lit or unlit picture (lit only while nothing moves) and
// reports whether every cell holds its goal letter.
bool updateMatches();
// One frame of the level screen: tiles, ghost, shutters, frame, undo-off, level number.
void drawBoard();
// The level number where the frame shows it.
void drawLevelNumber();
// A number's digits, levelDigitStep apart, centred across `centre`.x, their tops at `centre`.y.
void drawCentredNumber(int n, ivec2 centre);
// The move count and the par (when one is known) in their wells of the top bar.
void drawScore();

// The direction a drag at this angle (degrees, y downwards) picks; -1 in the dead zones.
Direction directionForAngle(double angle);
// Once per in-level frame: notes new presses and turns a long enough drag into a
// slide; true when it did.
bool trackGesture();
// Shows a change the rules made: prints the grids and plays its sound, then moves
// the line from the letters before to the new ones (a slide at full speed, an undo at
// half), or shows a whole new board at once. A line still moving is finished first.
void showChange(const BoardChange& change);
// Slides a line as a drag on move.cell in move.direction would: the same sounds,
// history entry and motion.
void slideLine(const Move& move);
// Takes back the newest slide (or a restart) and shows it.
void undoLastMove();
// One motion step of the moving line; it comes to rest on reaching a whole cell.
void stepSlide();
// Runs the moving line, if any, to its rest at once.
void finishSlide();
