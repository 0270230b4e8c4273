/*
 * Picks a picture for each cell by comparing its letter with the goal, then paints the level
 * screen from those pictures. Both functions work on the shared board, so updateMatches must
 * follow a change of letters before drawBoard can show it.
 */
#include "puzzle/matching.h"

#include "game/assets.h"
#include "puzzle/board.h"

bool updateMatches() {
    int matched = 0;
    for (int r = 0; r < board.rowCount; ++r) {
        for (int c = 0; c < board.columnCount; ++c) {
            char letter = board.current[r][c];
            if (board.goal[r][c] == letter) {
                // During a slide a matching cell keeps the picture it had.
                if (!board.sliding) board.tileImage[r][c] = tileImageFor(letter, true);
                ++matched;
            } else {
                board.tileImage[r][c] = tileImageFor(letter, false);
            }
        }
    }
    // Blank cells count too, so they must also lie where the goal has them.
    return matched >= board.rowCount * board.columnCount;
}

void drawBoard() {
    vec2 tile(static_cast<float>(board.tileSize), static_cast<float>(board.tileSize));
    for (int r = 0; r < board.rowCount; ++r)
        for (int c = 0; c < board.columnCount; ++c)
            if (board.tileImage[r][c]) board.tileImage[r][c]->draw(board.tilePosition[r][c], tile);
    if (board.ghostImage) board.ghostImage->draw(board.ghostPosition, tile);
    // Drawn from the highest down, so shutter 0 ends on top.
    for (int k = board.shutterCount - 1; k >= 0; --k) imgShutter[k]->draw(0, 0);
    imgGameboard->draw(0, 0);
    if (board.history.empty()) imgButterflyOff->draw(128, 419);
    int n = currentLevel + 1;
    if (n < 10) {
        imgDigit[n]->draw(280, 4);
    } else {
        imgDigit[n / 10]->draw(280, 4);
        imgDigit[n % 10]->draw(290, 4);
    }
}
