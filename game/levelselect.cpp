#include "game/levelselect.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "game/diagnostics.h"
#include "game/focus.h"
#include "game/game.h"
#include "game/help.h"
#include "game/layout.h"
#include "game/level.h"
#include "game/text.h"
#include "progress/record.h"
#include "progress/scores.h"
#include "puzzle/par.h"

namespace {

// A clickable picture; its hit rectangle may differ from where the picture is drawn.
struct Button {
    Button(int id, const Image* image, int x, int y);
    void draw(ivec2 offset) const;
    bool contains(ivec2 p) const;

    ivec2 pos;
    ivec2 size;
    const Image* image = nullptr;
    int drawX = 0;
    int drawY = 0;
    int id = 0;
};

class ScrollingButtons {
public:
    void draw();
    void addButton(int id, const Image* image, int x, int y);
    // Moves every button up by dy pixels (down for a negative dy).
    void scroll(int dy);
    // The id of the first button under `p`, else -1.
    int pick(ivec2 p) const;

    ivec2 offset;
    std::vector<Button> buttons;
};

Button::Button(int id, const Image* image, int x, int y)
    : pos(x, y), size(image->width, image->height), image(image), drawX(x), drawY(y), id(id) {}

void Button::draw(ivec2 offset) const {
    if (image) image->draw(drawX + offset.x, drawY + offset.y);
}

bool Button::contains(ivec2 p) const { return Rect{pos.x, pos.y, pos.x + size.x - 1, pos.y + size.y - 1}.contains(p); }

void ScrollingButtons::draw() {
    for (const Button& button : buttons) button.draw(offset);
}

void ScrollingButtons::addButton(int id, const Image* image, int x, int y) { buttons.emplace_back(id, image, x, y); }

void ScrollingButtons::scroll(int dy) {
    for (Button& button : buttons) {
        button.drawY -= dy;
        button.pos.y -= dy;
    }
}

int ScrollingButtons::pick(ivec2 p) const {
    const ivec2 test = p - offset;
    for (const Button& button : buttons)
        if (button.contains(test)) return button.id;
    return -1;
}

// The list scrolls in units of 40 pixels, six to a page.
constexpr int scrollUnit = 40;
constexpr int unitsPerPage = layout::pageHeight / scrollUnit;

void drawDigit(const Assets& assets, int digit, int x, float dx, int y) {
    assets.digit[digit]->draw(static_cast<float>(x) + dx, static_cast<float>(y));
}

// One or two digits, centred in a 32-pixel field starting at x.
void drawNumber(const Assets& assets, int n, int x, int y) {
    if (n < 10) {
        drawDigit(assets, n, x, 12, y);
    } else {
        drawDigit(assets, n / 10, x, 7, y);
        drawDigit(assets, n % 10, x, 19, y);
    }
}
static_assert(levelCount < 100, "a level's number is drawn in at most two digits");

// Like drawNumber, but 100 and above always read 100.
void drawPercent(const Assets& assets, int n, int x, int y) {
    if (n < 100) {
        drawNumber(assets, n, x, y);
    } else {
        drawDigit(assets, 1, x, 0, y);
        drawDigit(assets, 0, x, 10, y);
        drawDigit(assets, 0, x, 20, y);
    }
}

// What the level select says of a level: its number, size (columns x rows), par and best.
struct LevelInfo {
    std::string name, size, par, best;
};
LevelInfo describeLevel(int level) {
    const LetterGrid goal = levelGoal(level);
    const int best = scores.levels[level].best;
    return {"Level " + std::to_string(level + 1),
            "size " + std::to_string(goal.columnCount) + "x" + std::to_string(goal.rowCount),
            "par " + std::to_string(levelPar(level).slides), best > 0 ? "best " + std::to_string(best) : "no best yet"};
}

// The keyboard's order of the level select: the up arrow, the page's levels row by
// row, the down arrow, back, help.
constexpr int focusPageUp = 0, focusFirstLevel = 1, focusPageDown = focusFirstLevel + layout::levelsPerPage,
              focusBack = focusPageDown + 1, focusHelp = focusBack + 1;

// Solved, left unfinished (its board is kept) or untouched. A solved level that was
// replayed and left unfinished still shows as solved.
const Image* levelButtonPicture(const Assets& assets, const LevelSlot& slot) {
    if (slot.cleared) return assets.levClear.get();
    if (slot.startFresh == 0) return assets.levStarted.get();
    return assets.levNew.get();
}

// The list's place, the focus and the pages: made anew each time the screen comes
// back from a level, so it opens on the level played.
struct LevelList {
    ScrollingButtons list;
    Focus focus;
    vec2 labels[levelCount];
    int scrollUnits = 0;
    int unitsToMove = 0;  // a page move still to be shown, in scroll units (negative: up)
    int moveStep = 0;     // frames of it shown so far

    LevelList(const Assets& assets, const InputState& input, int played) : focus(input, {}, focusFirstLevel) {
        for (int i = 0; i < levelCount; ++i) {
            ivec2 at = layout::levelButtonAt(i);
            list.addButton(i, levelButtonPicture(assets, progress.slots[i]), at.x, at.y);
            ivec2 label = layout::levelNumberAt(i);
            labels[i] = vec2(static_cast<float>(label.x), static_cast<float>(label.y));
            // The number above the picture is part of the button.
            list.buttons.back().pos.y -= layout::numberHeight;
            list.buttons.back().size.y += layout::numberHeight;
        }
        printLevelSelectIndex(played);
        // Opens on the level played last, in this run or, kept with the scores, an earlier one.
        const int last = played >= 0 ? played : scores.lastLevel;
        if (last >= layout::levelsPerPage) {
            scrollUnits = (last / layout::levelsPerPage) * unitsPerPage;
            list.scroll(scrollUnits * scrollUnit);
            for (vec2& label : labels) label.y -= static_cast<float>(scrollUnits * scrollUnit);
        }
        if (last >= 0) focus.moveTo(focusFirstLevel + last % layout::levelsPerPage);
    }

    int page() const { return scrollUnits / unitsPerPage; }
    static int pageCount() { return (levelCount + layout::levelsPerPage - 1) / layout::levelsPerPage; }

    // Starts the list moving by `pages` (negative: up), as far as there are pages.
    void turnPages(int pages) {
        int to = std::clamp(page() + pages, 0, pageCount() - 1);
        unitsToMove = (to - page()) * unitsPerPage;
        scrollUnits = to * unitsPerPage;
        moveStep = 0;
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

    // One frame of a page move: the move takes scrollUnit / 2 frames, each moving the
    // list two pixels per unit.
    void stepPageMove() {
        const int pixelsPerFrame = 2 * unitsToMove;
        list.scroll(pixelsPerFrame);
        for (vec2& label : labels) label.y -= static_cast<float>(pixelsPerFrame);
        moveStep += 2;
    }
    bool moving() const { return unitsToMove != 0; }
};

class LevelSelectScreen : public Screen {
public:
    explicit LevelSelectScreen(Game& game)
        : Screen(game),
          background("gfx/levelSelect.png"),
          arrowUp("gfx/arrowUp.png"),
          arrowDown("gfx/arrowDown.png"),
          arrowUpOff("gfx/arrowUpOff.png"),
          arrowDownOff("gfx/arrowDownOff.png"),
          star("gfx/levelStar.png") {
        makeList();
    }

    void resumed() override {
        if (openedLevel) makeList();
        openedLevel = false;
        held = false;
    }

    void handle(const Event& event) override {
        if (event.type == Event::Release) held = false;
        // Keys wait for a page move to end; presses during it are not read.
        if (levels->moving()) {
            if (event.type == Event::KeyDown) keysDuringMove.push_back(event);
            return;
        }
        if (event.type == Event::KeyDown) readKey(event.key);
        else if (event.type == Event::Press) press(event.at);
    }

    void update(int) override {
        // An arrow held down pages on as soon as the page before has come.
        if (held && !levels->moving() && repeats()) pageByArrow(game.input().pointer);
        if (!levels->moving()) return;
        if (levels->moveStep < scrollUnit) return levels->stepPageMove();
        levels->unitsToMove = 0;
        std::vector<Event> keys;
        keys.swap(keysDuringMove);
        for (const Event& key : keys)
            if (!levels->moving()) handle(key);
    }

    bool animating() const override { return levels->moving() || (held && repeats()); }

    void draw() override {
        clearScreen();
        levels->list.draw();
        // Moving, the stars go behind the frame with their rows; at rest, over the ring.
        if (levels->moving()) drawStars(0, levelCount - 1);
        drawNumbers();
        background.draw(0, 0);
        if (levels->moving()) {
            drawArrows();
            drawPercent(game.assets(), completionPercent(), layout::percentAt.x, layout::percentAt.y);
            return;
        }
        drawPercent(game.assets(), completionPercent(), layout::percentAt.x, layout::percentAt.y);
        drawArrows();
        levels->updateFocusRects();
        levels->focus.draw(game.assets());
        const int first = levels->page() * layout::levelsPerPage;
        drawStars(first, std::min(first + layout::levelsPerPage, levelCount) - 1);
        if (const int level = levelInView(); level >= 0) drawInfo(describeLevel(level));
    }

private:
    void makeList() { levels = std::make_unique<LevelList>(game.assets(), game.input(), game.puzzle().level()); }

    void back() {
        game.play(SoundId::MenuBack);
        game.leave();
    }

    void help() {
        game.play(SoundId::MenuSelect);
        game.enter(makeHelpScreen(game));
    }

    void open(int level) {
        game.play(SoundId::MenuSelect);
        openedLevel = true;
        game.enter(makeLevelScreen(game, level));
    }

    // Whether the pointer, held down, is on an arrow that can page.
    bool repeats() const {
        return (game.pointerIn(layout::pageUp) && levels->canPageUp()) ||
               (game.pointerIn(layout::pageDown) && levels->canPageDown());
    }

    void pageByArrow(ivec2 at) {
        if (layout::pageUp.contains(at) && levels->canPageUp()) levels->turnPages(-1);
        if (layout::pageDown.contains(at) && levels->canPageDown()) levels->turnPages(1);
    }

    void press(ivec2 at) {
        held = true;
        pageByArrow(at);
        if (layout::backButton.contains(at)) return back();
        if (layout::helpButton.contains(at)) return help();
        if (layout::levelList.contains(at)) {
            const int chosen = levels->list.pick(at);
            if (chosen >= 0) open(chosen);
        }
    }

    void readKey(const KeyPress& key) {
        LevelList& l = *levels;
        const int level = l.focusedLevel();
        switch (key.key) {
            case Key::Escape: return back();
            case Key::F1: return help();
            case Key::PageUp: l.turnPages(-1); break;
            case Key::PageDown: l.turnPages(1); break;
            case Key::Home: l.focusLevel(0); break;
            case Key::End: l.focusLevel(levelCount - 1); break;
            case Key::Left:
            case Key::Right:
            case Key::Up:
            case Key::Down: {
                if (level < 0 || !l.focus.showing()) {
                    l.focus.navigate(key);
                    break;
                }
                const int across = layout::levelColumns;
                int step = key.key == Key::Left    ? -1
                           : key.key == Key::Right ? 1
                           : key.key == Key::Up    ? -across
                                                   : across;
                if (level + step >= 0 && level + step < levelCount) l.focusLevel(level + step);
                break;
            }
            default:
                if (!activates(key)) {
                    l.focus.navigate(key);
                    break;
                }
                switch (l.focus.index()) {
                    case focusPageUp: l.turnPages(-1); break;
                    case focusPageDown: l.turnPages(1); break;
                    case focusBack: return back();
                    case focusHelp: return help();
                    default: return open(level);
                }
        }
    }

    // The star beside each level solved at or under par without a hint, of the levels
    // from `first` to `last`.
    void drawStars(int first, int last) {
        const ScrollingButtons& list = levels->list;
        for (int level = first; level <= last; ++level) {
            const Button& b = list.buttons[level];
            if (solvedAtPar(scores.levels[level], levelPar(level).slides))
                star.draw(b.drawX + list.offset.x + layout::levelStarAt.x,
                          b.drawY + list.offset.y + layout::levelStarAt.y);
        }
    }

    void drawNumbers() {
        for (int k = 0; k < levelCount; ++k)
            drawNumber(game.assets(), k + 1, static_cast<int>(levels->labels[k].x),
                       static_cast<int>(levels->labels[k].y));
    }

    // The level under the keyboard's focus while it shows, else under the pointer; -1 for none.
    int levelInView() const {
        if (levels->focus.showing()) return levels->focusedLevel();
        const ivec2 at = game.input().pointer;
        return layout::levelList.contains(at) ? levels->list.pick(at) : -1;
    }

    void drawInfo(const LevelInfo& info) {
        const Assets& assets = game.assets();
        const ivec2 left = layout::levelInfoLeft, right = layout::levelInfoRight;
        const float x = static_cast<float>(left.x), y = static_cast<float>(left.y);
        drawText(assets, info.name, x, y, {TextAlign::Right, 1, TextTone::Gold});
        drawText(assets, info.size, x, y + textLineHeight, {TextAlign::Right});
        drawText(assets, info.par, static_cast<float>(right.x), static_cast<float>(right.y));
        drawText(assets, info.best, static_cast<float>(right.x), static_cast<float>(right.y) + textLineHeight);
    }

    // During a page move the arrows already show the page being moved to.
    void drawArrows() {
        (levels->canPageUp() ? arrowUp : arrowUpOff).draw(layout::arrowUpAt.x, layout::arrowUpAt.y);
        (levels->canPageDown() ? arrowDown : arrowDownOff).draw(layout::arrowDownAt.x, layout::arrowDownAt.y);
    }

    Image background, arrowUp, arrowDown, arrowUpOff, arrowDownOff, star;
    std::unique_ptr<LevelList> levels;
    std::vector<Event> keysDuringMove;
    bool openedLevel = false;  // the screen on top is a level: the list is made anew when it ends
    bool held = false;         // the left button is down since a press on this screen
};

}  // namespace

std::unique_ptr<Screen> makeLevelSelect(Game& game) { return std::make_unique<LevelSelectScreen>(game); }
