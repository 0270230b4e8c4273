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
constexpr int helpPageCount = 6;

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
// The star of a level solved in par, from a level button's picture: right of its plate,
// drawn over the focus ring so that the ring never hides it.
constexpr ivec2 levelStarAt{35, -2};
constexpr ivec2 levelButtonAt(int index) {
    return {30 + 55 * (index % levelColumns), 140 + 80 * (index / levelColumns)};
}
// Either side of the down arrow, what the level under the pointer or the focus is: its
// number and size right-aligned to the left edge, its par and best from the right one.
constexpr ivec2 levelInfoLeft{121, 361};
constexpr ivec2 levelInfoRight{199, 361};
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
constexpr ivec2 movesDigitsCentre{137, 4};
constexpr ivec2 parDigitsCentre{199, 4};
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
// The chosen size and difficulty: their gold pictures one pixel up and left of the button.
constexpr ivec2 freshPickAt(const Rect& button) { return {button.left - 1, button.top - 1}; }
// Writing: the best for the chosen size and difficulty under New, and the day with the
// time to the next in today's button (the tops of their lines).
constexpr int freshBestTop = 228;
constexpr int freshDailyLineTop = 267;
// Beside back: the archive of the puzzle of the day, and the statistics.
constexpr Rect freshArchive{108, 430, 204, 463};
constexpr Rect freshStatistics{214, 430, 310, 463};

// Archive: the puzzle of the day's last days, a week a row from Monday, and back as
// on the options screen. The weekday names head the columns; under the calendar, what
// the day under the pointer or the focus holds.
constexpr int archiveColumns = 7;
constexpr int archiveRows = 10;  // sixty days and the part of a week before them
constexpr Rect archiveCell(int row, int column) {
    return {21 + 40 * column, 64 + 32 * row, 21 + 40 * column + 37, 64 + 32 * row + 29};
}
constexpr int archiveDetailTop = 386;

// Statistics: a table of puzzles solved (a row a size and one for all, a column a
// difficulty and one for all), the puzzle of the day's figures, and the bars of solves
// against par.
constexpr int statsColumnCentre[4] = {118, 178, 238, 290};    // Easy, Medium, Hard, all
constexpr int statsRowTop(int row) { return 72 + 17 * row; }  // 3x3 ... 6x9, then all
constexpr int statsDailyCentre[3] = {70, 160, 250};
constexpr int statsDailyTop = 246;
constexpr int statsBarLeft = 128;
constexpr int statsBarMaxWidth = 140;
constexpr int statsBarTop(int bar) { return 320 + 26 * bar; }
constexpr int statsBarHeight = 16;

// Unfinished fresh puzzles: a row each, newest first, and back as on the options screen.
constexpr Rect unfinishedRow(int index) { return {20, 62 + 35 * index, 299, 62 + 35 * index + 29}; }
// A fresh puzzle's ID where a level shows its number, its last glyph ending at this
// right edge, inside its plate. Right of the par's well; the glyphs closer than a
// level number's, so that the longest ID (11 glyphs) fits.
constexpr ivec2 puzzleIdEnd{316, 4};
constexpr int puzzleIdStep = 9;
constexpr int idGlyphWidth = 12;
constexpr int puzzleIdLeft(int glyphs) { return puzzleIdEnd.x - (glyphs - 1) * puzzleIdStep - idGlyphWidth; }
constexpr ivec2 idPlateAt{212, 1};        // a plate under it, over the frame's LEVEL
constexpr ivec2 freshParMarkAt{204, 13};  // the par mark, on the plate's lower left corner, under the ID
// A puzzle of the day's day, left of undo over the frame's lower edge, and whether it
// counts in the streak, ending right of undo.
constexpr ivec2 dayLabelAt{26, 423};
constexpr ivec2 dayNoteEnd{294, 423};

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
// Once it rests: the solved board moved up into victoryBoardArea of the frame's
// window, whose backdrop (drawn at victoryWindowAt) holds the card below it; the
// card's rows from victoryCardTop down: the score plate (its wells' digits centred
// on these points), the verdict, a new best, the day's lines. The bottom bar (drawn
// at victoryBarAt) keeps Back where it is, with the victory's buttons beside it and
// room for one more after them (252..315).
constexpr ivec2 victoryWindowAt{25, 32};
constexpr Rect victoryBoardArea{33, 36, 287, 256};
constexpr int victoryCardTop = 268;
constexpr int victoryScoreX = 28;
constexpr ivec2 victoryMovesCentre{76, 7};
constexpr ivec2 victoryParCentre{156, 7};
constexpr ivec2 victoryBestCentre{239, 7};
constexpr ivec2 victoryBarAt{0, 420};
constexpr Rect victoryNext{112, 442, 175, 471};
constexpr Rect victoryCopy{182, 442, 245, 471};
constexpr Rect victoryWords{252, 442, 315, 471};
constexpr int victoryNoteY = 424;  // "COPIED" over the Copy button

}  // namespace layout
