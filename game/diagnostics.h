#pragma once

// Everything the game prints on standard output. These lines are part of its
// observable behaviour (scripts and tests read them), so their formats stay exactly
// as they are.

struct LetterGrid;

// The angle of a recognised drag, in degrees: "%f\n".
void printDragAngle(double angle);
// After every committed slide: "curr:", the current letters run together, "goal:", the goal's.
void printGrids(const LetterGrid& current, const LetterGrid& goal);
// The level last played, each time the level select is built: "%d", no newline.
void printLevelSelectIndex(int levelIndex);
// A fresh puzzle, once when it opens: "puzzle ", its ID, a newline.
void printPuzzleId(const char* id);
