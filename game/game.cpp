/*
 * Passes the loop's events, ticks and drawing to the screen on top of a stack, and carries out the
 * screen changes those screens ask for. Asking only adds to a queue; handle and update empty it
 * right after the screen's own call returns. Drawing does not, so a change asked for there waits
 * for the next event or tick. With no screen left, the calls passed on do nothing.
 */
#include "game/game.h"

#include "game/settings.h"
#include "progress/freshrecord.h"
#include "progress/record.h"
#include "progress/savefile.h"
#include "progress/scores.h"
#include "runtime/display.h"
#include "runtime/sound.h"

Game::Game() : loop(*this) {}

Game::~Game() = default;

void Game::start(std::unique_ptr<Screen> first) {
    loadProgress();
    loadScores();
    loadFresh();
    // Reads the loaded progress, so it has to follow loadProgress.
    setSoundEnabled(progress.soundOn != 0);
    runOn(std::move(first));
}

void Game::loadCursor() {
    if (cursor) return;
    cursor = std::make_unique<Image>("gfx/cursor.png");
    loop.setPointerPicture(cursor.get(), layout::cursorHotSpot.x, layout::cursorHotSpot.y);
}

void Game::loadAssets() {
    // Assets given earlier through useAssets stay in use.
    if (!shared) shared = std::make_shared<const Assets>();
}

void Game::useAssets(std::shared_ptr<const Assets> assets) { shared = std::move(assets); }

void Game::runOn(std::unique_ptr<Screen> first) {
    stack.push_back(std::move(first));
    loop.run();
}

bool Game::pointerIn(const Rect& area) const { return area.contains(loop.input().pointer); }

void Game::enter(std::unique_ptr<Screen> screen) { changes.push_back({Change::Enter, std::move(screen)}); }

void Game::leave() { changes.push_back({Change::Leave, nullptr}); }

void Game::replace(std::unique_ptr<Screen> screen) { changes.push_back({Change::Replace, std::move(screen)}); }

void Game::applyChanges() {
    // A screen that leaves is let go only here, after its own code has returned.
    while (!changes.empty()) {
        // Taken off the queue before it is applied, because resumed() may queue more changes and
        // so move the vector's elements; the loop then applies those too.
        Change change = std::move(changes.front());
        changes.erase(changes.begin());
        switch (change.kind) {
            case Change::Enter: stack.push_back(std::move(change.screen)); break;
            case Change::Replace:
                // The new screen was built before this destroys the old one, so an old screen's
                // destructor must not undo what the new one has set up.
                stack.pop_back();
                stack.push_back(std::move(change.screen));
                break;
            case Change::Leave:
                stack.pop_back();
                if (!stack.empty()) stack.back()->resumed();
                break;
        }
    }
}

void Game::handle(const Event& event) {
    // Every call ends with the changes applied, so the next event finds the screen asked for.
    if (Screen* screen = top()) screen->handle(event);
    applyChanges();
}

void Game::update(int now) {
    if (Screen* screen = top()) screen->update(now);
    applyChanges();
}

void Game::draw() {
    if (Screen* screen = top()) screen->draw();
}

bool Game::animating() const { return top() && top()->animating(); }

int Game::wakeTick(int now) const { return top() ? top()->wakeTick(now) : noWakeTick; }

// Closing the window keeps the puzzle in play and the window's size and mode.
void Game::keep() {
    inPlay.keepIfActive();
    keepWindowSettings();
}

void Game::windowModeChanged() { keepWindowSettings(); }
