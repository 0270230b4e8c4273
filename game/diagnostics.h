#pragma once

// Everything the game prints on standard output. These lines are part of its
// observable behaviour (scripts and tests read them), so their formats stay exactly
// as they are.

#include <string_view>

struct LetterGrid;

// The angle of a recognised drag, in degrees: "%f\n".
void printDragAngle(double angle);
// After every committed slide: "curr:", the current letters run together, "goal:", the goal's.
void printGrids(const LetterGrid& current, const LetterGrid& goal);
// The level last played, each time the level select is built: "%d", no newline.
void printLevelSelectIndex(int levelIndex);
// A fresh puzzle, once when it opens: "puzzle ", its ID, a newline; on a line of its
// own, after a newline if the level select's index left the line open.
void printPuzzleId(const char* id);
// One line the game adds besides the formats above, starting on a line of its own as
// printPuzzleId's does; `line` ends without a newline.
void printOwnLine(std::string_view line);
