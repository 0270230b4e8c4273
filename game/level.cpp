#include "game/level.h"

#include <algorithm>
#include <optional>
#include <vector>

#include "game/animations.h"
#include "game/boardview.h"
#include "game/focus.h"
#include "game/game.h"
#include "game/help.h"
#include "game/layout.h"
#include "game/words.h"
#include "progress/freshrecord.h"
#include "progress/record.h"
#include "progress/share.h"
#include "puzzle/hint.h"

namespace {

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

enum class LevelAction { None, Back, Help, Undo, Redo, Restart, Hint };

// The buttons in the order the keyboard's focus visits them: the bottom bar, then the top.
constexpr Rect levelButtons[] = {layout::backButton, layout::undoButton, layout::helpButton, layout::restartButton,
                                 layout::hintButton};
constexpr LevelAction levelButtonActions[] = {LevelAction::Back, LevelAction::Undo, LevelAction::Help,
                                              LevelAction::Restart, LevelAction::Hint};

// A moving line advances this many of its steps each 10 ms tick.
constexpr int slideStepsPerTick = 5;

class LevelScreen : public Screen {
public:
    explicit LevelScreen(Game& game)
        : Screen(game),
          puzzle(game.puzzle()),
          view(game.assets(), puzzle),
          focus(game.input(), {std::begin(levelButtons), std::end(levelButtons)}, -1) {
        view.layOut();
        const LetterGrid& grid = puzzle.board().current;
        intro.emplace(game.assets(), view, grid.rowCount, grid.columnCount);
        game.showBoard(&view);
    }

    ~LevelScreen() override {
        puzzle.setActive(false);
        if (game.boardOnScreen() == &view) game.showBoard(nullptr);  // not the next puzzle's
    }

    void handle(const Event& event) override {
        if (victory) {
            carryOut(victory->handle(event));
            return;
        }
        // Read in order once the line has moved on for the time passed, as the frame's own work.
        if (!intro) pending.push_back(event);
        else if (event.type == Event::KeyDown) pending.push_back(event);  // read once the intro is over
    }

    void update(int now) override {
        if (intro) {
            if (!intro->update(now)) return;
            intro.reset();
            startPlay(now);
        }
        if (victory) {
            if (victory->update(now)) endVictory();
            return;
        }
        // What the last frame showed comes to rest: tiles on their letters light up,
        // and a solved board is won.
        view.updateMatches();
        if (!view.sliding() && puzzle.play().solved()) {
            puzzle.setActive(false);
            pending.clear();
            SolveFacts facts = solveFacts();
            // The solve is stored before anything that could fail.
            puzzle.store(true);
            if (facts.day && !facts.day->late) facts.streak = dailyStats(freshRecord, todayUtc()).streak;
            facts.shareLine =
                shareLine({puzzle.level(), puzzle.fresh() ? std::optional(puzzle.fresh()->id) : std::nullopt, facts.day,
                           facts.moves, facts.par, facts.hinted, facts.streak});
            victory.emplace(game.assets(), game.input(), view, std::move(facts), now);
            if (victory->update(now)) endVictory();
            return;
        }
        for (int k = 0; k < slideStepsPerTick * (now - last); ++k) view.step();
        last = now;
        puzzle.flushPendingStore(now);
        if (waitingSlide && !view.sliding()) {
            slideAtCursor(*waitingSlide);
            waitingSlide.reset();
        }
        std::vector<Event> events;
        events.swap(pending);
        for (const Event& event : events)
            if (!take(event)) return;
    }

    void resumed() override {
        // Back from the help: the pointer's press that opened it is over.
        view.release();
    }

    bool animating() const override {
        return intro || (victory && victory->animating()) || view.sliding() || waitingSlide;
    }

    int wakeTick(int now) const override {
        if (intro) return intro->nextFrameTick();
        if (victory) return victory->wakeTick(now);
        // At rest only the pointer, a key or a store falling due changes anything.
        return animating() ? now + 1 : puzzle.pendingStoreTick();
    }

    void draw() override {
        if (intro) return intro->draw();
        if (victory) return victory->draw();
        clearScreen();
        view.draw();
        drawTileCursor();
        focus.draw(game.assets());
    }

private:
    // The victory could not be shown: back to where the puzzle was opened from.
    void endVictory() {
        victory.reset();
        game.play(SoundId::MenuSelect);
        clearScreen();
        game.leave();
    }

    // What the victory says of this solve, read before the solve is stored: the best
    // kept until now tells a new best.
    SolveFacts solveFacts() const {
        SolveFacts facts;
        facts.moves = puzzle.play().moveCount();
        facts.par = puzzle.par();
        facts.hinted = puzzle.play().helped;
        const int before = puzzle.best();
        facts.best = before > 0 ? std::min(before, facts.moves) : facts.moves;
        facts.newBest = before > 0 && facts.moves < before;
        facts.day = puzzle.daily();
        return facts;
    }

    void carryOut(VictoryChoice choice) {
        if (choice == VictoryChoice::None) return;
        if (choice == VictoryChoice::Back) {
            // Back to where the puzzle was opened from.
            game.play(SoundId::MenuBack);
            game.leave();
            return;
        }
        game.play(SoundId::MenuSelect);
        if (choice == VictoryChoice::Words) {
            // Over the victory, which is there again when it leaves.
            game.enter(makeWordsScreen(game));
            return;
        }
        if (puzzle.level() < 0) {
            // A new puzzle of the same size and difficulty.
            const PuzzleId& id = puzzle.fresh()->id;
            game.replace(makeFreshLevelScreen(game, PuzzleId{id.size, id.difficulty, newSeed()}, std::nullopt));
            return;
        }
        // The next level; after the last, the first not yet solved, or the level select when none is left.
        const int following = levelAfter(progress, puzzle.level());
        if (following < 0) game.leave();
        else game.replace(makeLevelScreen(game, following));
    }

    void startPlay(int now) {
        puzzle.setActive(true);
        last = now;
        clearScreen();
        view.updateMatches();
    }

    // One event, in play; false when the screen is left.
    bool take(const Event& event) {
        LevelAction action = LevelAction::None;
        switch (event.type) {
            case Event::KeyDown: action = readKey(event.key); break;
            case Event::Press:
                for (size_t b = 0; b < std::size(levelButtons); ++b)
                    if (levelButtons[b].contains(event.at)) action = levelButtonActions[b];
                if (action == LevelAction::None) view.press(event.at);
                break;
            case Event::Move:
                if (view.moveTo(event.at)) puzzle.noteChanged();
                break;
            case Event::Release: view.release(); break;
            case Event::Resize: break;
        }
        if (action == LevelAction::Back) {
            puzzle.store(false);
            puzzle.setActive(false);
            game.play(SoundId::MenuBack);
            game.leave();
            return false;
        }
        if (action == LevelAction::Help) {
            game.play(SoundId::MenuSelect);
            game.enter(makeHelpScreen(game));
            pending.clear();
            return false;
        }
        act(action);
        return true;
    }

    // Keys in play; returns the button they pressed, if any.
    LevelAction readKey(const KeyPress& key) {
        if (key.key == Key::Escape) return LevelAction::Back;
        if (key.key == Key::F1) return LevelAction::Help;
        if (activates(key) && focus.index() >= 0) return levelButtonActions[focus.index()];
        if (focus.navigate(key, false)) return LevelAction::None;
        if (std::optional<Direction> d = arrowDirection(key.key)) {
            if (!key.shift) moveCursor(*d);
            else if (!view.sliding()) slideAtCursor(*d);
            else if (!waitingSlide) waitingSlide = d;  // one waits; more are dropped
            return LevelAction::None;
        }
        if (isUndoKey(key)) return LevelAction::Undo;
        if (isRedoKey(key)) return LevelAction::Redo;
        if (isRestartKey(key)) return LevelAction::Restart;
        if (isHintKey(key)) return LevelAction::Hint;
        return LevelAction::None;
    }

    // What a board action changes, from a key, a button or a click alike. Nothing
    // happens while a line still moves: the player sees each change come to rest.
    void act(LevelAction action) {
        if (view.sliding()) return;
        Play& play = puzzle.play();
        BoardChange change;
        switch (action) {
            case LevelAction::Undo: change = play.undo(); break;
            case LevelAction::Redo: change = play.redo(); break;
            case LevelAction::Restart: change = play.restart(); break;
            case LevelAction::Hint: change = hintBoard(play); break;
            default: return;
        }
        if (change.kind == BoardChange::Kind::None) return;
        if (action == LevelAction::Hint) {
            if (change.kind == BoardChange::Kind::Forward) game.play(SoundId::Pickup);  // as a slide key sounds
            puzzle.noteHinted();
        }
        view.showChange(change);
        puzzle.noteChanged();
    }

    // Shift+arrow: the cursor's row or column, as a drag on its tile would move it.
    void slideAtCursor(Direction direction) {
        view.slideLine(Move{cursor, direction});
        puzzle.noteChanged();
        const int columns = puzzle.board().current.columnCount, rows = puzzle.board().current.rowCount;
        const int step = direction == Right || direction == Down ? 1 : -1;
        if (movesRow(direction)) cursor.x = (cursor.x + step + columns) % columns;
        else cursor.y = (cursor.y + step + rows) % rows;
        cursorRides = true;
    }

    void moveCursor(Direction direction) {
        if (!cursorShown) {
            cursorShown = true;  // the first arrow shows where the cursor is
            return;
        }
        const LetterGrid& grid = puzzle.board().current;
        if (direction == Left && cursor.x > 0) --cursor.x;
        if (direction == Right && cursor.x < grid.columnCount - 1) ++cursor.x;
        if (direction == Up && cursor.y > 0) --cursor.y;
        if (direction == Down && cursor.y < grid.rowCount - 1) ++cursor.y;
    }

    void drawTileCursor() {
        if (!game.keyboardInUse()) cursorShown = false;
        if (!cursorShown) return;
        if (!view.sliding()) cursorRides = false;
        vec2 at = view.restPosition(cursor.y, cursor.x);
        if (cursorRides) {
            // Drawn on the tile on its way to the cursor's cell.
            ivec2 from = cursor;
            const int columns = puzzle.board().current.columnCount, rows = puzzle.board().current.rowCount;
            const Direction moving = view.slideDirection();
            if (movesRow(moving)) from.x = (from.x + (moving == Right ? columns - 1 : 1)) % columns;
            else from.y = (from.y + (moving == Down ? rows - 1 : 1)) % rows;
            at = view.tilePosition(from.y, from.x);
        }
        const float size = static_cast<float>(view.tileSize());
        game.assets().tileCursor->draw(at, vec2(size, size));
    }

    PuzzleInPlay& puzzle;
    BoardView view;
    Focus focus;
    std::optional<LevelIntro> intro;
    std::optional<Victory> victory;
    std::vector<Event> pending;  // input since the last pass, read in order by the next
    int last = 0;                // the tick the line has moved on to
    // The keyboard in a level: the tile cursor and a slide key waiting for the moving line.
    ivec2 cursor;
    bool cursorShown = false;
    bool cursorRides = false;  // travels with its tile while its line moves
    std::optional<Direction> waitingSlide;
};

}  // namespace

std::unique_ptr<Screen> makeLevelScreen(Game& game, int index) {
    clearScreen();
    game.puzzle().openLevel(index);
    return std::make_unique<LevelScreen>(game);
}

std::unique_ptr<Screen> makeFreshLevelScreen(Game& game, const PuzzleId& id, std::optional<DailyDay> day) {
    clearScreen();
    game.puzzle().openFresh(id, day);
    return std::make_unique<LevelScreen>(game);
}
