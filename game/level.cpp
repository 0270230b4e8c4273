#include "game/level.h"

#include <algorithm>
#include <memory>
#include <optional>
#include <vector>

#include "game/animations.h"
#include "game/assets.h"
#include "game/boardview.h"
#include "game/focus.h"
#include "game/fresh.h"
#include "game/layout.h"
#include "progress/record.h"
#include "progress/savefile.h"
#include "progress/scores.h"
#include "puzzle/board.h"
#include "puzzle/hint.h"
#include "puzzle/levels.h"
#include "puzzle/par.h"
#include "runtime/framepump.h"

bool levelActive = false;

void prepareLevel(int levelIndex) {
    currentLevel = levelIndex;
    const LevelSlot& slot = progress.slots[levelIndex];
    StoredBoard stored{slot.letters, progress.histories[levelIndex]};
    setUpLevel(levelCatalogue[levelIndex], slot.startFresh != 0 ? nullptr : &stored);
    LevelPar par = levelPar(levelIndex);
    beginPlay(levelStart(levelIndex), {par.solution.begin(), par.solution.end()});
    LevelScore& score = scores.levels[levelIndex];
    if (slot.startFresh != 0) score.hinted = false;
    play.helped = score.hinted;
    scores.lastLevel = levelIndex;
    layOutBoard();
}

void playLevel(int levelIndex) {
    clearScreen();
    prepareLevel(levelIndex);
    runLevelIntro();
    runLevelLoop();
}

namespace {

// The keyboard in a level: the tile cursor and a slide key waiting for the moving line.
struct LevelKeys {
    ivec2 cursor;
    bool cursorShown = false;
    bool cursorRides = false;  // travels with its tile while its line moves
    std::optional<Direction> waitingSlide;
};
LevelKeys keys;

std::optional<Direction> arrowDirection(Key key) {
    switch (key) {
        case Key::Left: return Left;
        case Key::Right: return Right;
        case Key::Up: return Up;
        case Key::Down: return Down;
        default: return std::nullopt;
    }
}

bool isUndoKey(const KeyPress& k) {
    return !k.shift &&
           (k.key == Key::Backspace || (k.key == Key::Letter && (k.letter == 'U' || (k.ctrl && k.letter == 'Z'))));
}

bool isRedoKey(const KeyPress& k) {
    return k.key == Key::Letter && k.ctrl && (k.letter == 'Y' || (k.shift && k.letter == 'Z'));
}

bool isRestartKey(const KeyPress& k) { return k.key == Key::Letter && !k.ctrl && k.letter == 'R'; }
bool isHintKey(const KeyPress& k) { return k.key == Key::Letter && !k.ctrl && k.letter == 'H'; }

// Shift+arrow: the cursor's row or column, as a drag on its tile would move it.
void slideAtCursor(Direction direction) {
    slideLine(Move{keys.cursor, direction});
    noteBoardChanged();
    const int columns = board.current.columnCount, rows = board.current.rowCount;
    const int step = direction == Right || direction == Down ? 1 : -1;
    if (movesRow(direction)) keys.cursor.x = (keys.cursor.x + step + columns) % columns;
    else keys.cursor.y = (keys.cursor.y + step + rows) % rows;
    keys.cursorRides = true;
}

void moveCursor(Direction direction) {
    if (!keys.cursorShown) {
        keys.cursorShown = true;  // the first arrow shows where the cursor is
        return;
    }
    ivec2& c = keys.cursor;
    if (direction == Left && c.x > 0) --c.x;
    if (direction == Right && c.x < board.current.columnCount - 1) ++c.x;
    if (direction == Up && c.y > 0) --c.y;
    if (direction == Down && c.y < board.current.rowCount - 1) ++c.y;
}

void drawTileCursor() {
    if (!keyboardInUse) keys.cursorShown = false;
    if (!keys.cursorShown) return;
    if (!boardView.sliding) keys.cursorRides = false;
    vec2 at = restPosition(keys.cursor.y, keys.cursor.x);
    if (keys.cursorRides) {
        // Drawn on the tile on its way to the cursor's cell.
        ivec2 from = keys.cursor;
        const int columns = board.current.columnCount, rows = board.current.rowCount;
        if (movesRow(boardView.slideDirection))
            from.x = (from.x + (boardView.slideDirection == Right ? columns - 1 : 1)) % columns;
        else from.y = (from.y + (boardView.slideDirection == Down ? rows - 1 : 1)) % rows;
        at = tilePosition(from.y, from.x);
    }
    const float size = static_cast<float>(boardView.tileSize);
    imgTileCursor->draw(at, vec2(size, size));
}

enum class LevelAction { None, Back, Help, Undo, Redo, Restart, Hint };

// The buttons in the order the keyboard's focus visits them: the bottom bar, then the top.
constexpr Rect levelButtons[] = {layout::backButton, layout::undoButton, layout::helpButton, layout::restartButton,
                                 layout::hintButton};
constexpr LevelAction levelButtonActions[] = {LevelAction::Back, LevelAction::Undo, LevelAction::Help,
                                              LevelAction::Restart, LevelAction::Hint};

// What a board action changes, from a key, a button or a click alike. Nothing
// happens while a line still moves: the player sees each change come to rest.
void act(LevelAction action) {
    if (boardView.sliding) return;
    BoardChange change;
    switch (action) {
        case LevelAction::Undo: change = undoBoard(); break;
        case LevelAction::Redo: change = redoBoard(); break;
        case LevelAction::Restart: change = restartBoard(); break;
        case LevelAction::Hint: change = hintBoard(); break;
        default: return;
    }
    if (change.kind == BoardChange::Kind::None) return;
    if (action == LevelAction::Hint) {
        if (change.kind == BoardChange::Kind::Forward) sndPickup->play();  // as a slide key sounds
        if (!freshInPlay) {  // a fresh puzzle keeps its hint with its board (storeFreshProgress)
            scores.levels[currentLevel].hinted = true;
            saveScores();
        }
    }
    showChange(change);
    noteBoardChanged();
}

// Keys read this frame; returns the button they pressed, if any.
LevelAction readLevelKeys(Focus& focus) {
    KeyPress key;
    while (takeKey(key)) {
        if (key.key == Key::Escape) return LevelAction::Back;
        if (key.key == Key::F1) return LevelAction::Help;
        if (activates(key) && focus.index() >= 0) return levelButtonActions[focus.index()];
        if (focus.navigate(key, false)) continue;
        if (std::optional<Direction> d = arrowDirection(key.key)) {
            if (!key.shift) {
                moveCursor(*d);
            } else if (boardView.sliding) {
                if (!keys.waitingSlide) keys.waitingSlide = d;  // one waits; more are dropped
            } else {
                slideAtCursor(*d);
            }
        } else if (isUndoKey(key)) {
            act(LevelAction::Undo);
        } else if (isRedoKey(key)) {
            act(LevelAction::Redo);
        } else if (isRestartKey(key)) {
            act(LevelAction::Restart);
        } else if (isHintKey(key)) {
            act(LevelAction::Hint);
        }
    }
    return LevelAction::None;
}

}  // namespace

// A moving line advances this many of its steps each 10 ms tick.
constexpr int slideStepsPerTick = 5;

void runLevelLoop() {
    levelActive = true;
    keys = LevelKeys();
    Focus focus({std::begin(levelButtons), std::end(levelButtons)}, -1);
    clearScreen();
    updateMatches();
    int last = ticks;
    for (;;) {
        for (int k = 0; k < slideStepsPerTick * (ticks - last); ++k) stepSlide();
        last = ticks;
        flushPendingSave(ticks);
        if (keys.waitingSlide && !boardView.sliding) {
            slideAtCursor(*keys.waitingSlide);
            keys.waitingSlide.reset();
        }
        LevelAction action = readLevelKeys(focus);
        if (leftDown && !gesture.pressTaken) {
            for (size_t b = 0; b < std::size(levelButtons); ++b) {
                if (pointerIn(levelButtons[b])) {
                    leftDown = 0;
                    action = levelButtonActions[b];
                    break;
                }
            }
        }
        if (action == LevelAction::Back) {
            storeLevelProgress(false);
            sndMenuBack->play();
            levelActive = false;
            return;
        }
        if (action == LevelAction::Help) {
            sndMenuSelect->play();
            showHelpPages();
        } else {
            act(action);
        }
        if (trackGesture()) noteBoardChanged();
        drawBoard();
        drawTileCursor();
        focus.draw();
        // At rest only the pointer, a key or a store falling due changes anything.
        if (boardView.sliding || keys.waitingSlide) presentFrame();
        else presentRestingFrame(pendingSaveTick());
        clearScreen();
        if (updateMatches()) {
            levelActive = false;
            runVictoryAnimation();
            return;
        }
    }
}

void showHelpPages() {
    static const char* const pageFiles[layout::helpPageCount] = {"gfx/help1.png", "gfx/help2.png", "gfx/help3.png",
                                                                 "gfx/help4.png", "gfx/help5.png"};
    leftDown = 0;
    int page = 0;
    // Only the page shown is loaded: the pages are the largest pictures, and seldom seen.
    std::unique_ptr<Image> shown;
    int shownPage = -1;
    Focus focus({layout::backButton, layout::helpButton});
    for (;;) {
        if (page != shownPage) {
            shown = std::make_unique<Image>(pageFiles[page]);
            shownPage = page;
        }
        shown->draw(0, 0);
        focus.draw();
        // The level's last slides are stored on time while the pages are read.
        flushPendingSave(ticks);
        presentRestingFrame(pendingSaveTick());
        bool back = false, next = false;
        KeyPress key;
        while (!back && !next && takeKey(key)) {
            if (key.key == Key::Escape) {
                sndMenuBack->play();
                return;
            }
            back = key.key == Key::Left || (activates(key) && focus.index() == 0);
            next = key.key == Key::Right || (activates(key) && focus.index() == 1);
            if (!back && !next) focus.navigate(key, false);
        }
        if (!back && !next) {
            if (!leftDown) continue;
            leftDown = 0;
            back = pointerIn(layout::backButton);
            next = !back && pointerIn(layout::helpButton);
        }
        if (back) {
            sndMenuBack->play();
            if (page == 0) return;
            --page;
        } else if (next) {
            sndMenuSelect->play();
            if (page == layout::helpPageCount - 1) return;
            ++page;
        }
    }
}

namespace {

bool changePending = false;
// A change is stored at most this long after it was made: a second of 10 ms ticks.
constexpr int storeDelayTicks = 100;
constexpr int noFlush = -1000;
int lastFlush = noFlush;  // ticks; a store of the level starts the count anew

}  // namespace

void storeLevelProgress(bool solved) {
    changePending = false;
    lastFlush = noFlush;
    if (freshInPlay) {
        storeFreshProgress(solved);
        return;
    }
    if (solved) recordSolve(scores.levels[currentLevel], moveCount(), play.helped);
    saveScores();  // with the level played last
    LevelSlot& slot = progress.slots[currentLevel];
    slot.cleared = slot.cleared | (solved ? 1 : 0);
    slot.startFresh = solved ? 1 : 0;
    progress.histories[currentLevel] = board.history;
    std::copy_n(&board.current.cells[0][0], sizeof slot.letters, &slot.letters[0][0]);
    saveProgress();
}

void noteBoardChanged() { changePending = true; }

void flushPendingSave(int now) {
    if (!changePending) return;
    // A clock that went back (a new run of the pump) does not hold a save up.
    if (now < pendingSaveTick() && now >= lastFlush) return;
    storeLevelProgress(false);
    lastFlush = now;
}

int pendingSaveTick() { return changePending ? std::max(lastFlush + storeDelayTicks, 0) : noWakeTick; }

void saveOnQuit() {
    if (levelActive) storeLevelProgress(false);
}
