#pragma once

// Gives every cell its lit or unlit picture (lit only while nothing moves) and
// reports whether every cell holds its goal letter.
bool updateMatches();

// One frame of the level screen: tiles, ghost, shutters, frame, undo-off, level number.
void drawBoard();
