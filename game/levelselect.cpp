#include "game/levelselect.h"

#include <cstdio>
#include <memory>

#include "game/assets.h"
#include "game/level.h"
#include "progress/record.h"
#include "runtime/framepump.h"

Button::Button(int id, Image* image, int x, int y)
    : pos(x, y), size(image->width, image->height), image(image), drawX(x), drawY(y), id(id) {}

void Button::draw(ivec2 offset) const {
    if (image) image->draw(drawX + offset.x, drawY + offset.y);
}

bool Button::contains(ivec2 p) const {
    return pointInRect(p.x, p.y, pos.x, pos.y, pos.x + size.x - 1, pos.y + size.y - 1);
}

void ButtonManager::draw() {
    for (const Button& button : buttons) button.draw(offset);
}

void ButtonManager::addButton(int id, Image* image, int x, int y) { buttons.emplace_back(id, image, x, y); }

void ButtonManager::scroll(int dy) {
    for (Button& button : buttons) {
        button.drawY -= dy;
        button.pos.y -= dy;
    }
}

void ButtonManager::pick(bool consume) {
    selected = -1;
    if (!leftDown) return;
    if (consume) leftDown = 0;
    ivec2 test = ivec2(pointerX, pointerY) - offset;
    for (const Button& button : buttons) {
        if (button.contains(test)) {
            selected = button.id;
            return;
        }
    }
}

namespace {

void drawDigit(int digit, int x, float dx, int y) {
    imgDigit[digit]->draw(static_cast<float>(x) + dx, static_cast<float>(y));
}

void drawTwoOrOneDigits(int n, int x, int y) {
    if (n < 10) {
        drawDigit(n, x, 12, y);
    } else {
        drawDigit(n / 10, x, 7, y);
        drawDigit(n % 10, x, 19, y);
    }
}

struct LevelSelectScreen {
    ButtonManager bm;
    vec2 levLabels[75];
    int scrollUnits = 0;
    int scrollStep = 0;
    std::unique_ptr<Image> arrowUp;
    std::unique_ptr<Image> arrowDown;

    LevelSelectScreen() : arrowUp(new Image("gfx/arrowUp.png")), arrowDown(new Image("gfx/arrowDown.png")) {
        for (int i = 0; i < 75; ++i) {
            int c = i % 5;
            int r = i / 5;
            bm.addButton(i, progress.slots[i].cleared ? imgLevClear : imgLevLock, 30 + 55 * c, 140 + 80 * r);
            levLabels[i] = vec2(static_cast<float>(30 + 55 * c), static_cast<float>(120 + 80 * r));
            // The number above the picture is part of the button.
            bm.buttons.back().pos.y -= 16;
            bm.buttons.back().size.y += 16;
        }
        std::printf("%d", currentLevel);
        std::fflush(stdout);
        if (currentLevel >= 15) {
            scrollUnits = (currentLevel / 15) * 6;
            bm.scroll(scrollUnits * 40);
            for (vec2& label : levLabels) label.y -= static_cast<float>(scrollUnits * 40);
        }
    }

    void drawNumbers() {
        for (int k = 0; k < 75; ++k)
            drawNumber(k + 1, static_cast<int>(levLabels[k].x), static_cast<int>(levLabels[k].y));
    }

    void animatePageMove() {
        for (int t = 0; t < 40; t += 2) {
            bm.scroll(scrollStep);
            bm.scroll(scrollStep);
            clearScreen();
            bm.draw();
            for (vec2& label : levLabels) label.y -= static_cast<float>(2 * scrollStep);
            drawNumbers();
            imgLevelSelect->draw(0, 0);
            arrowUp->draw(113, 36);
            arrowDown->draw(111, 317);
            waitTicks(ticks, 1);
            drawPercent(completionPercent(), 128, 449);
            presentFrame();
        }
        scrollStep = 0;
    }

    void drawRestingFrame() {
        clearScreen();
        bm.draw();
        drawNumbers();
        imgLevelSelect->draw(0, 0);
        drawPercent(completionPercent(), 128, 449);
        arrowUp->draw(113, 36);
        arrowDown->draw(111, 317);
        drawCursor();
        presentFrame();
    }
};

}  // namespace

void drawNumber(int n, int x, int y) {
    if (n < 100) {
        drawTwoOrOneDigits(n, x, y);
    } else if (n < 1000) {
        drawDigit(n / 100, x, 0, y);
        drawDigit((n % 100) / 10, x, 10, y);
        drawDigit(n % 10, x, 20, y);
    }
}

void drawPercent(int n, int x, int y) {
    if (n < 100) {
        drawTwoOrOneDigits(n, x, y);
    } else {
        drawDigit(1, x, 0, y);
        drawDigit(0, x, 10, y);
        drawDigit(0, x, 20, y);
    }
}

void runLevelSelect() {
    for (;;) {
        int chosen = -1;
        {
            LevelSelectScreen screen;
            for (;;) {
                clearScreen();
                if (screen.scrollStep != 0) screen.animatePageMove();
                screen.drawRestingFrame();
                if (leftDown) {
                    if (pointerInRect(128, 45, 192, 95) && screen.scrollUnits >= 6) {
                        screen.scrollStep = -6;
                        screen.scrollUnits -= 6;
                    }
                    if (pointerInRect(128, 354, 192, 405) && (screen.scrollUnits / 6 + 1) * 15 < 75) {
                        screen.scrollStep = 6;
                        screen.scrollUnits += 6;
                    }
                    if (pointerInRect(28, 442, 104, 471)) {
                        sndMenuBack->play();
                        return;
                    } else if (pointerInRect(214, 442, 290, 471)) {
                        sndMenuSelect->play();
                        showHelpPages();
                    }
                }
                if (pointerInRect(18, 120, 300, 335)) screen.bm.pick(true);
                if (screen.bm.selected != -1) {
                    chosen = screen.bm.selected;
                    break;
                }
            }
        }
        sndMenuSelect->play();
        playLevel(chosen);
    }
}
