#pragma once

#include "math/vec.h"
#include "puzzle/move.h"

// The press being tracked by the drag gesture.
extern bool pressActive;  // down, not yet past the threshold
extern bool pressTaken;   // already used as a drag; ignored until released
extern ivec2 pressPoint;
extern int dragThreshold;

// The direction a drag at this angle (degrees, y downwards) picks; -1 in the dead zones.
Direction directionForAngle(double angle);

// Once per in-level frame: notes new presses and turns a long enough drag into a slide.
void trackGesture();
// Starts the line at slideCell moving in slideDirection; a drag also hit-tests
// the press point, plays the release sound and records the Move.
void startSlide(bool fromUndo);
// One motion step of the moving line; commits it on reaching a whole cell.
void stepSlide();
// Rotates the moved line's letters, pictures and positions for good.
void commitSlide();
void refreshRowImages(int row);
void refreshColumnImages(int column);
// Runs the moving line, if any, to its commit at once.
void finishSlide();
// No line moving and no press tracked.
void resetSlideState();
