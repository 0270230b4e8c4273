#include "game/animations.h"

#include <cmath>
#include <numbers>

#include "game/assets.h"
#include "progress/levelstore.h"
#include "puzzle/board.h"
#include "puzzle/matching.h"
#include "runtime/framepump.h"

namespace {

// The shutters below the one zooming in, the frame and the disabled undo button.
void drawFrameLayers(int topShutter) {
    for (int k = topShutter - 1; k >= 0; --k) imgShutter[k]->draw(0, 0);
    imgGameboard->draw(0, 0);
    imgButterflyOff->draw(128, 419);
}

void zoomShutter(int s) {
    int shutterStart = ticks;
    float w = 470, h = 585, x = 0, y = 0;
    int previousFrameStart = shutterStart;
    for (bool first = true;; first = false) {
        if (!first && previousFrameStart - shutterStart >= board.rowCount * board.columnCount) return;
        int frameStart = ticks;
        previousFrameStart = frameStart;
        if (w > 320) {
            w -= 20;
            if (w < 320) w = 320;
            x = -(w - 320) / 2;
        } else {
            x = 0;
        }
        if (h > 435) {
            h -= 20;
            if (h < 435) h = 435;
            y = -(h - 435) / 2;
        } else {
            y = 0;
        }
        clearScreen();
        imgShutter[s]->draw(x, y, w, h);
        drawFrameLayers(s);
        presentFrame();
        waitTicks(frameStart, 2);
    }
}

}  // namespace

void runLevelIntro() {
    clearScreen();
    sndStartPhase1->play();
    for (int s = 0; s < board.shutterCount; ++s) zoomShutter(s);
    sndStartPhase2->play();
    updateMatches();
    float pScale[20][20];
    for (int r = 0; r < board.rowCount; ++r)
        for (int c = 0; c < board.columnCount; ++c) pScale[r][c] = static_cast<float>(-10 * (r + c));
    float full = static_cast<float>(board.tileSize);
    for (;;) {
        int frameStart = ticks;
        for (int r = 0; r < board.rowCount; ++r)
            for (int c = 0; c < board.columnCount; ++c)
                if (pScale[r][c] < full) pScale[r][c] = std::min(pScale[r][c] + 5, full);
        clearScreen();
        for (int r = 0; r < board.rowCount; ++r) {
            for (int c = board.columnCount - 1; c >= 0; --c) {
                float s = pScale[r][c];
                float d = (full - s) / 2;
                if (s > 0 && board.tileImage[r][c])
                    board.tileImage[r][c]->draw(board.tilePosition[r][c].x + d, board.tilePosition[r][c].y + d, s, s);
            }
        }
        drawFrameLayers(board.shutterCount);
        presentFrame();
        waitTicks(frameStart, 2);
        if (pScale[board.rowCount - 1][board.columnCount - 1] >= full) return;
    }
}

void runVictoryAnimation() {
    static const float offsets[9] = {8, 40, 74, 124, 147, 173, 210, 230, 253};
    int start = ticks;
    float letterWidth = 0, letterHeight = 10;
    int phase = 0, dim = 0;
    int waveY[36];
    storeLevelProgress(true);
    sndVictory->play();
    for (;;) {
        int frameStart = ticks;
        double amplitude = std::sin(ticks / 20.0) * 10 + 5;
        for (int i = 0; i < 36; ++i)
            waveY[i] = static_cast<int>(std::sin(i * 10 / 360.0 * 2 * std::numbers::pi) * amplitude);
        if (letterWidth < 70) {
            letterWidth += 4;
            letterHeight += 4;
        }
        if (leftDown && ticks - start > 60) break;
        clearScreen();
        drawBoard();
        if (dim < 50) ++dim;
        for (int k = 0; k < dim / 6; ++k) imgDimmer->draw(0.0f, 0.0f, 320.0f, 480.0f);
        ++phase;
        for (int k = 0; k < 9; ++k) {
            float y = static_cast<float>(waveY[(3 * k + phase) % 36] + 200);
            float x = (70 - letterWidth) / 2 + offsets[k];
            imgVictoryLetter[k]->draw(x, y, letterWidth, letterHeight);
        }
        waitTicks(frameStart, 2);
        presentFrame();
    }
    sndMenuSelect->play();
    leftDown = 0;
    clearScreen();
}
