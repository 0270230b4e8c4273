#pragma once

// Where everything sits on the 320 x 480 screen: every hit rectangle and every
// fixed drawing position of every screen. Screens and the picture tests read
// them from here and nowhere else.

#include "math/vec.h"
#include "puzzle/grid.h"
#include "puzzle/levels.h"

// A click area, edges included: (left, top)-(right, bottom).
struct Rect {
    int left = 0, top = 0, right = 0, bottom = 0;
    constexpr bool contains(ivec2 p) const { return left <= p.x && p.x <= right && top <= p.y && p.y <= bottom; }
};

namespace layout {

constexpr int screenWidth = 320;
constexpr int screenHeight = 480;
constexpr ivec2 cursorHotSpot{14, 14};  // the cursor picture's point, from its top-left corner

// Title.
constexpr Rect titlePlay{106, 264, 216, 310};
constexpr Rect titleOptions{80, 350, 243, 400};
constexpr Rect titleFresh{81, 405, 243, 440};
constexpr ivec2 titleFreshAt{80, 404};

// Options, with the reset question drawn over them.
constexpr Rect optionsSound{76, 250, 243, 303};
constexpr Rect optionsReset{88, 342, 235, 380};
constexpr Rect optionsBack{15, 430, 96, 463};
constexpr ivec2 optionsBackAt{11, 426};
constexpr ivec2 soundOnAt{99, 261};
constexpr ivec2 noSoundDeviceAt{60, 312};  // the note under the switch while there is no sound device
constexpr ivec2 confirmAt{38, 176};
constexpr Rect confirmYes{confirmAt.x + 17, confirmAt.y + 68, confirmAt.x + 101, confirmAt.y + 106};
constexpr Rect confirmNo{confirmAt.x + 142, confirmAt.y + 68, confirmAt.x + 228, confirmAt.y + 106};

// The bar at the bottom of the level select, a level and the help pages.
constexpr Rect backButton{28, 442, 104, 471};
constexpr Rect helpButton{214, 442, 290, 471};  // "next" on the help pages
constexpr int helpPageCount = 5;

// Level select: pages of three rows of five buttons, each a picture with its number above.
constexpr int levelColumns = 5;
constexpr int levelsPerPage = 15;
constexpr Rect pageUp{128, 45, 192, 95};
constexpr Rect pageDown{128, 354, 192, 405};
constexpr Rect levelList{18, 120, 300, 335};  // presses outside it pick no level
constexpr ivec2 arrowUpAt{113, 36};
constexpr ivec2 arrowDownAt{111, 317};
constexpr ivec2 percentAt{128, 449};
constexpr int pageHeight = 240;   // the list moves this far per page
constexpr int numberHeight = 16;  // the number above a button is part of its hit rectangle
// What shows of a level button: its plate, centred under the number, is this wide;
// the rest of the picture's width is clear but still part of the hit rectangle.
constexpr int levelPlateWidth = 36;
constexpr ivec2 parMarkAt{35, 10};  // the par mark, from a level button's picture, right of its plate
constexpr ivec2 levelButtonAt(int index) {
    return {30 + 55 * (index % levelColumns), 140 + 80 * (index / levelColumns)};
}
constexpr ivec2 levelNumberAt(int index) { return {levelButtonAt(index).x, levelButtonAt(index).y - 20}; }
// The hit rectangle of a level button whose picture is `size`, on the first page.
constexpr Rect levelButton(int index, ivec2 size) {
    ivec2 at = levelButtonAt(index);
    return {at.x, at.y - numberHeight, at.x + size.x - 1, at.y + size.y - 1};
}

// A level: the frame's buttons, the board's place and the level number.
constexpr Rect undoButton{128, 419, 196, 481};
constexpr ivec2 undoOffAt{128, 419};
constexpr ivec2 levelDigitAt{280, 4};  // a second digit follows 10 pixels right
constexpr int levelDigitStep = 10;
// The top bar's left: restart and hint; its middle: the move count and the par, their
// digits centred on these points, levelDigitStep apart, in wells of the frame.
constexpr Rect restartButton{4, 0, 33, 26};
constexpr Rect hintButton{38, 0, 67, 26};
constexpr ivec2 movesDigitsCentre{121, 4};
constexpr ivec2 parDigitsCentre{195, 4};
constexpr ivec2 boardCentre{160, 224};
// The shutters over the frame's window: plates of shutterSize, each with a hole for
// one board size (columns x rows of tiles), largest first. A board is framed by every
// shutter whose hole holds it (the holes are cut in assets/pictures/CMakeLists.txt).
constexpr vec2 shutterSize{320, 435};
constexpr ivec2 shutterHoles[] = {{4, 5}, {4, 4}, {3, 4}, {3, 3}};
constexpr int boardMaxWidth = 256;
constexpr int boardMaxHeight = 384;
constexpr int tileMaxSize = 64;

// Fresh puzzles: seven sizes, three difficulties, a new puzzle, today's with its
// figures (days solved, streak, best streak: digits centred on these points), the
// unfinished one, and back as on the options screen.
constexpr Rect freshSize(int index) { return {8 + 44 * index, 80, 8 + 44 * index + 39, 112}; }
constexpr Rect freshDifficulty(int index) { return {10 + 102 * index, 140, 10 + 102 * index + 95, 172}; }
constexpr Rect freshNew{70, 186, 250, 224};
constexpr Rect freshDaily{70, 246, 250, 284};
constexpr ivec2 freshFigureCentre[3] = {{70, 292}, {160, 292}, {250, 292}};
constexpr Rect freshResume{70, 340, 250, 378};
constexpr ivec2 freshResumeAt{70, 340};
// A fresh puzzle's ID where a level shows its number, ending at this right edge.
// Right of the par's well; the glyphs closer than a level number's, so that the
// longest ID (11 glyphs) fits.
constexpr ivec2 puzzleIdEnd{318, 4};
constexpr int puzzleIdStep = 9;
constexpr ivec2 idPlateAt{212, 1};        // a plate under it, over the frame's LEVEL
constexpr ivec2 freshParMarkAt{204, 12};  // the par mark, over the plate's lower left corner

// The words of the puzzle in play and their meanings: the puzzle's name under the
// heading, a list of lines in the panel, scrolled by the two arrows beside Back
// (Back as on the options screen).
constexpr int wordsNameTop = 38;
constexpr Rect wordsList{8, 58, 311, 423};  // the panel; presses in it start a drag
constexpr int wordsTextInset = 8;           // the lines' left edge and top, inside the panel
constexpr int wordsEntryGap = 4;            // between one word's lines and the next word's
constexpr Rect wordsUp{214, 430, 256, 463};
constexpr Rect wordsDown{264, 430, 306, 463};

// Victory: the caption's letters, left edges and the line they wave about.
constexpr float victoryLetterX[9] = {8, 40, 74, 124, 147, 173, 210, 230, 253};
constexpr int victoryLineY = 200;
// Under the caption: the score plate (its wells' digits centred on these points) and the verdict line.
constexpr ivec2 victoryScoreAt{50, 300};
constexpr ivec2 victoryMovesCentre{86, 7};
constexpr ivec2 victoryParCentre{178, 7};
constexpr int victoryVerdictBelow = 40;

}  // namespace layout
