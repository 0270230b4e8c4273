#include "game/levelselect.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

#include "game/assets.h"
#include "game/diagnostics.h"
#include "game/focus.h"
#include "game/layout.h"
#include "game/level.h"
#include "progress/record.h"
#include "progress/scores.h"
#include "puzzle/board.h"
#include "puzzle/par.h"
#include "runtime/framepump.h"

namespace {

// A clickable picture; its hit rectangle may differ from where the picture is drawn.
struct Button {
    Button(int id, Image* image, int x, int y);
    void draw(ivec2 offset) const;
    bool contains(ivec2 p) const;

    ivec2 pos;
    ivec2 size;
    Image* image = nullptr;
    int drawX = 0;
    int drawY = 0;
    int id = 0;
};

class ScrollingButtons {
public:
    void draw();
    void addButton(int id, Image* image, int x, int y);
    // Moves every button up by dy pixels (down for a negative dy).
    void scroll(int dy);
    // Sets `selected` to the id of the first button under a pressed pointer, else -1.
    void pick(bool consume);

    int selected = -1;
    ivec2 offset;
    std::vector<Button> buttons;
};

Button::Button(int id, Image* image, int x, int y)
    : pos(x, y), size(image->width, image->height), image(image), drawX(x), drawY(y), id(id) {}

void Button::draw(ivec2 offset) const {
    if (image) image->draw(drawX + offset.x, drawY + offset.y);
}

bool Button::contains(ivec2 p) const {
    return pointInRect(p.x, p.y, pos.x, pos.y, pos.x + size.x - 1, pos.y + size.y - 1);
}

void ScrollingButtons::draw() {
    for (const Button& button : buttons) button.draw(offset);
}

void ScrollingButtons::addButton(int id, Image* image, int x, int y) { buttons.emplace_back(id, image, x, y); }

void ScrollingButtons::scroll(int dy) {
    for (Button& button : buttons) {
        button.drawY -= dy;
        button.pos.y -= dy;
    }
}

void ScrollingButtons::pick(bool consume) {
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

// The list scrolls in units of 40 pixels, six to a page.
constexpr int scrollUnit = 40;
constexpr int unitsPerPage = layout::pageHeight / scrollUnit;

void drawDigit(int digit, int x, float dx, int y) {
    imgDigit[digit]->draw(static_cast<float>(x) + dx, static_cast<float>(y));
}

// One or two digits, centred in a 32-pixel field starting at x.
void drawNumber(int n, int x, int y) {
    if (n < 10) {
        drawDigit(n, x, 12, y);
    } else {
        drawDigit(n / 10, x, 7, y);
        drawDigit(n % 10, x, 19, y);
    }
}
static_assert(levelCount < 100, "a level's number is drawn in at most two digits");

// Like drawNumber, but 100 and above always read 100.
void drawPercent(int n, int x, int y) {
    if (n < 100) {
        drawNumber(n, x, y);
    } else {
        drawDigit(1, x, 0, y);
        drawDigit(0, x, 10, y);
        drawDigit(0, x, 20, y);
    }
}

// The keyboard's order of the level select: the up arrow, the page's levels row by
// row, the down arrow, back, help.
constexpr int focusPageUp = 0, focusFirstLevel = 1, focusPageDown = focusFirstLevel + layout::levelsPerPage,
              focusBack = focusPageDown + 1, focusHelp = focusBack + 1;

// Solved, left unfinished (its board is kept) or untouched. A solved level that was
// replayed and left unfinished still shows as solved.
Image* levelButtonPicture(const LevelSlot& slot) {
    if (slot.cleared) return imgLevClear;
    if (slot.startFresh == 0) return imgLevStarted;
    return imgLevNew;
}

struct LevelSelectScreen {
    ScrollingButtons list;
    Focus focus{{}, focusFirstLevel};
    vec2 levLabels[levelCount];
    int scrollUnits = 0;
    int unitsToMove = 0;  // a page move still to be shown, in scroll units (negative: up)
    // This screen's own pictures, loaded while it is shown.
    std::unique_ptr<Image> background;
    std::unique_ptr<Image> arrowUp;
    std::unique_ptr<Image> arrowDown;
    // Shown instead where there is no page to go to.
    std::unique_ptr<Image> arrowUpOff;
    std::unique_ptr<Image> arrowDownOff;

    LevelSelectScreen()
        : background(new Image("gfx/levelSelect.png")),
          arrowUp(new Image("gfx/arrowUp.png")),
          arrowDown(new Image("gfx/arrowDown.png")),
          arrowUpOff(new Image("gfx/arrowUpOff.png")),
          arrowDownOff(new Image("gfx/arrowDownOff.png")) {
        for (int i = 0; i < levelCount; ++i) {
            ivec2 at = layout::levelButtonAt(i);
            list.addButton(i, levelButtonPicture(progress.slots[i]), at.x, at.y);
            ivec2 label = layout::levelNumberAt(i);
            levLabels[i] = vec2(static_cast<float>(label.x), static_cast<float>(label.y));
            // The number above the picture is part of the button.
            list.buttons.back().pos.y -= layout::numberHeight;
            list.buttons.back().size.y += layout::numberHeight;
        }
        printLevelSelectIndex(currentLevel);
        // Opens on the level played last, in this run or, kept with the scores, an earlier one.
        const int last = currentLevel >= 0 ? currentLevel : scores.lastLevel;
        if (last >= layout::levelsPerPage) {
            scrollUnits = (last / layout::levelsPerPage) * unitsPerPage;
            list.scroll(scrollUnits * scrollUnit);
            for (vec2& label : levLabels) label.y -= static_cast<float>(scrollUnits * scrollUnit);
        }
        if (last >= 0) focus.moveTo(focusFirstLevel + last % layout::levelsPerPage);
    }

    // The buttons, with the par mark beside each level solved at or under par without a hint.
    void drawLevels() {
        list.draw();
        for (const Button& b : list.buttons)
            if (solvedAtPar(scores.levels[b.id], levelPar(b.id).slides))
                imgLevPar->draw(b.drawX + list.offset.x + layout::parMarkAt.x,
                                b.drawY + list.offset.y + layout::parMarkAt.y);
    }

    int page() const { return scrollUnits / unitsPerPage; }
    int pageCount() const { return (levelCount + layout::levelsPerPage - 1) / layout::levelsPerPage; }

    // Starts the list moving by `pages` (negative: up), as far as there are pages.
    void turnPages(int pages) {
        int to = std::clamp(page() + pages, 0, pageCount() - 1);
        unitsToMove = (to - page()) * unitsPerPage;
        scrollUnits = to * unitsPerPage;
    }

    // The focused level, or -1 when the focus is on another button.
    int focusedLevel() const {
        int k = focus.index() - focusFirstLevel;
        return k >= 0 && k < layout::levelsPerPage ? page() * layout::levelsPerPage + k : -1;
    }

    // Focuses a level, turning to its page.
    void focusLevel(int level) {
        turnPages(level / layout::levelsPerPage - page());
        focus.moveTo(focusFirstLevel + level % layout::levelsPerPage);
    }

    void updateFocusRects() {
        std::vector<Rect> rects = {layout::pageUp};
        for (int k = 0; k < layout::levelsPerPage; ++k) {
            int level = std::min(page() * layout::levelsPerPage + k, levelCount - 1);
            // Round the number and the plate, not the clear rest of the picture.
            const Button& b = list.buttons[level];
            rects.push_back(Rect{b.pos.x, b.pos.y, b.pos.x + layout::levelPlateWidth - 1, b.pos.y + b.size.y - 1});
        }
        rects.insert(rects.end(), {layout::pageDown, layout::backButton, layout::helpButton});
        focus.setButtons(std::move(rects));
    }

    bool canPageUp() const { return scrollUnits >= unitsPerPage; }
    bool canPageDown() const { return (scrollUnits / unitsPerPage + 1) * layout::levelsPerPage < levelCount; }

    // During a page move the arrows already show the page being moved to.
    void drawArrows() {
        (canPageUp() ? arrowUp : arrowUpOff)->draw(layout::arrowUpAt.x, layout::arrowUpAt.y);
        (canPageDown() ? arrowDown : arrowDownOff)->draw(layout::arrowDownAt.x, layout::arrowDownAt.y);
    }

    void drawNumbers() {
        for (int k = 0; k < levelCount; ++k)
            drawNumber(k + 1, static_cast<int>(levLabels[k].x), static_cast<int>(levLabels[k].y));
    }

    // The move takes scrollUnit / 2 frames, each moving the list two pixels per unit.
    void animatePageMove() {
        const int pixelsPerFrame = 2 * unitsToMove;
        for (int t = 0; t < scrollUnit; t += 2) {
            list.scroll(pixelsPerFrame);
            clearScreen();
            drawLevels();
            for (vec2& label : levLabels) label.y -= static_cast<float>(pixelsPerFrame);
            drawNumbers();
            background->draw(0, 0);
            drawArrows();
            waitTicks(ticks, 1);
            drawPercent(completionPercent(), layout::percentAt.x, layout::percentAt.y);
            presentFrame();
        }
        unitsToMove = 0;
    }

    void drawRestingFrame() {
        clearScreen();
        drawLevels();
        drawNumbers();
        background->draw(0, 0);
        drawPercent(completionPercent(), layout::percentAt.x, layout::percentAt.y);
        drawArrows();
        updateFocusRects();
        focus.draw();
        presentRestingFrame();
    }
};

enum class Choice { None, Back, Help, Level };

// Keys read after a resting frame: paging starts the list moving, a chosen level
// is left in `chosen`.
Choice readKeys(LevelSelectScreen& screen, int& chosen) {
    KeyPress key;
    while (screen.unitsToMove == 0 && takeKey(key)) {
        const int level = screen.focusedLevel();
        switch (key.key) {
            case Key::Escape: return Choice::Back;
            case Key::F1: return Choice::Help;
            case Key::PageUp: screen.turnPages(-1); break;
            case Key::PageDown: screen.turnPages(1); break;
            case Key::Home: screen.focusLevel(0); break;
            case Key::End: screen.focusLevel(levelCount - 1); break;
            case Key::Left:
            case Key::Right:
            case Key::Up:
            case Key::Down: {
                if (level < 0 || !screen.focus.showing()) {
                    screen.focus.navigate(key);
                    break;
                }
                const int across = layout::levelColumns;
                int step = key.key == Key::Left    ? -1
                           : key.key == Key::Right ? 1
                           : key.key == Key::Up    ? -across
                                                   : across;
                if (level + step >= 0 && level + step < levelCount) screen.focusLevel(level + step);
                break;
            }
            default:
                if (!activates(key)) {
                    screen.focus.navigate(key);
                    break;
                }
                switch (screen.focus.index()) {
                    case focusPageUp: screen.turnPages(-1); break;
                    case focusPageDown: screen.turnPages(1); break;
                    case focusBack: return Choice::Back;
                    case focusHelp: return Choice::Help;
                    default: chosen = level; return Choice::Level;
                }
        }
    }
    return Choice::None;
}

}  // namespace

void runLevelSelect() {
    for (;;) {
        int chosen = -1;
        {
            LevelSelectScreen screen;
            for (;;) {
                clearScreen();
                if (screen.unitsToMove != 0) screen.animatePageMove();
                screen.drawRestingFrame();
                Choice choice = readKeys(screen, chosen);
                if (choice == Choice::Level) break;
                if (choice == Choice::Back) {
                    sndMenuBack->play();
                    return;
                }
                if (choice == Choice::Help) {
                    sndMenuSelect->play();
                    showHelpPages();
                }
                if (leftDown) {
                    if (pointerIn(layout::pageUp) && screen.canPageUp()) {
                        screen.unitsToMove = -unitsPerPage;
                        screen.scrollUnits -= unitsPerPage;
                    }
                    if (pointerIn(layout::pageDown) && screen.canPageDown()) {
                        screen.unitsToMove = unitsPerPage;
                        screen.scrollUnits += unitsPerPage;
                    }
                    if (pointerIn(layout::backButton)) {
                        sndMenuBack->play();
                        return;
                    } else if (pointerIn(layout::helpButton)) {
                        sndMenuSelect->play();
                        showHelpPages();
                    }
                }
                if (pointerIn(layout::levelList)) screen.list.pick(true);
                if (screen.list.selected != -1) {
                    chosen = screen.list.selected;
                    break;
                }
            }
        }
        sndMenuSelect->play();
        playLevel(chosen);
    }
}
