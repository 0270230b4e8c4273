#pragma once

// Where the tests press: the middles of the hit rectangles of game/layout.h, of a
// level button's picture and of a board's cells. The rectangles themselves are
// written in layout.h alone.

#include <algorithm>

#include "game/layout.h"

namespace press {

constexpr ivec2 middle(const Rect& r) { return {(r.left + r.right) / 2, (r.top + r.bottom) / 2}; }

constexpr ivec2 titlePlay = middle(layout::titlePlay), titleOptions = middle(layout::titleOptions),
                titleFresh = middle(layout::titleFresh);
constexpr ivec2 freshNew = middle(layout::freshNew), freshDaily = middle(layout::freshDaily),
                freshResume = middle(layout::freshResume), freshBack = middle(layout::optionsBack);
constexpr ivec2 freshSize(int index) { return middle(layout::freshSize(index)); }
constexpr ivec2 freshDifficulty(int index) { return middle(layout::freshDifficulty(index)); }
constexpr ivec2 freshArchive = middle(layout::freshArchive), freshStatistics = middle(layout::freshStatistics);
constexpr ivec2 unfinishedRow(int index) { return middle(layout::unfinishedRow(index)); }
constexpr ivec2 optionsSound = middle(layout::optionsSound), optionsReset = middle(layout::optionsReset),
                optionsBack = middle(layout::optionsBack);
constexpr ivec2 confirmYes = middle(layout::confirmYes), confirmNo = middle(layout::confirmNo);
constexpr ivec2 pageUp = middle(layout::pageUp), pageDown = middle(layout::pageDown);
// The bottom bar of the level select, a level and the help pages ("help" is "next"
// on the help pages), and a level's undo.
constexpr ivec2 back = middle(layout::backButton), help = middle(layout::helpButton), undo = middle(layout::undoButton);
// The victory's buttons beside Back.
constexpr ivec2 victoryNext = middle(layout::victoryNext), victoryCopy = middle(layout::victoryCopy);

// The middle of the picture of level button `index` as the first page lays them out
// (rows past the third lie behind the frame), the picture being `pictureSize` large.
constexpr ivec2 levelButton(int index, ivec2 pictureSize) {
    const ivec2 at = layout::levelButtonAt(index);
    return {at.x + pictureSize.x / 2, at.y + pictureSize.y / 2};
}

// The middle of cell (row r, column c) of a board of `rows` by `columns` tiles: the
// largest tiles that fit the board's room, the board centred on its place.
constexpr ivec2 cell(int rows, int columns, int r, int c) {
    const int size =
        std::min(layout::tileMaxSize, rows > columns ? layout::boardMaxHeight / rows : layout::boardMaxWidth / columns);
    const int left = layout::boardCentre.x - columns * size / 2, top = layout::boardCentre.y - rows * size / 2;
    return {left + c * size + size / 2, top + r * size + size / 2};
}

}  // namespace press
