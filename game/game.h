#pragma once

#include <memory>
#include <vector>

#include "game/assets.h"
#include "game/puzzleinplay.h"
#include "game/screen.h"
#include "runtime/loop.h"

// The game: the screens, the puzzle in play, the shared pictures and sounds. The
// loop hands it input and time; it hands them to the screen on top.
class Game : public LoopClient {
public:
    Game();
    ~Game() override;

    // Loads the records, then runs the loop on `first` (the loading screen); on the
    // desktop returns only when the game ends, in a browser at once.
    void start(std::unique_ptr<Screen> first);

    // Screen changes take effect once the screen that asked has returned.
    void enter(std::unique_ptr<Screen> screen);  // on top of the current one
    void leave();                                // back to the one below
    void replace(std::unique_ptr<Screen> screen);

    const InputState& input() const { return loop.input(); }
    int ticks() const { return loop.input().ticks; }
    bool keyboardInUse() const { return loop.input().keyboardInUse; }
    bool pointerIn(const Rect& area) const;
    Loop& theLoop() { return loop; }
    const Assets& assets() const { return *shared; }
    PuzzleInPlay& puzzle() { return inPlay; }
    // The pointer's picture, then the shared pictures and sounds (the first screen's work).
    void loadCursor();
    void loadAssets();
    // Uses assets loaded already (tests that run many games in one window).
    void useAssets(std::shared_ptr<const Assets> assets);
    // The loop on `first`, with the records as they are in memory (tests of the screens).
    void runOn(std::unique_ptr<Screen> first);
    // Plays a shared sound.
    void play(SoundId sound) const { shared->play(sound); }

    // LoopClient
    void handle(const Event& event) override;
    void update(int now) override;
    void draw() override;
    bool animating() const override;
    int wakeTick(int now) const override;
    void keep() override;
    void windowModeChanged() override;

    // The screen on top; for tests.
    Screen* top() const { return stack.empty() ? nullptr : stack.back().get(); }
    // The board on screen while a puzzle is shown (its screen sets it); for tests.
    const class BoardView* boardOnScreen() const { return shownBoard; }
    void showBoard(const BoardView* view) { shownBoard = view; }

private:
    void applyChanges();

    Loop loop;
    std::unique_ptr<Image> cursor;
    std::shared_ptr<const Assets> shared;
    PuzzleInPlay inPlay;
    const BoardView* shownBoard = nullptr;
    std::vector<std::unique_ptr<Screen>> stack;
    // Asked for while a screen runs: applied in order once it has returned.
    struct Change {
        enum Kind { Enter, Leave, Replace } kind;
        std::unique_ptr<Screen> screen;
    };
    std::vector<Change> changes;
};
