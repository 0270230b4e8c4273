#pragma once

#include <vector>

#include "game/layout.h"
#include "runtime/loop.h"

class Assets;

// Which of a screen's buttons the keyboard is on, in reading order. The ring
// shows only while the keyboard is in use; the first key after the mouse shows it
// where it is instead of moving it.
class Focus {
public:
    // `first` is where the focus starts; -1 for no button until Tab or an arrow.
    Focus(const InputState& input, std::vector<Rect> buttons, int first = 0);

    // Tab, Shift+Tab and the arrows move on or back (the arrows only when `arrows`);
    // true if the key was one of them.
    bool navigate(const KeyPress& key, bool arrows = true);
    void moveTo(int index);
    void setButtons(std::vector<Rect> buttons) { rects = std::move(buttons); }
    int index() const { return current; }
    bool showing() const;
    // The ring round the focused button's hit rectangle, while it shows.
    void draw(const Assets& assets);

private:
    const InputState* input;
    std::vector<Rect> rects;
    int current;
    bool shown = false;
};

// Enter or Space: press the focused button (Alt+Enter belongs to the window).
bool activates(const KeyPress& key);
