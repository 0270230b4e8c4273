/*
 * Keeps the keyboard's place among a screen's button rectangles and draws the ring there. navigate
 * turns a key into a step of one button, wrapping at both ends. draw also drops the ring once the
 * keyboard is out of use, which is why the next key brings it back before any moves it.
 */
#include "game/focus.h"

#include "game/assets.h"

Focus::Focus(const InputState& input, std::vector<Rect> buttons, int first)
    : input(&input), rects(std::move(buttons)), current(first) {}

bool Focus::showing() const { return shown && input->keyboardInUse && current >= 0; }

void Focus::moveTo(int index) {
    current = index;
    shown = true;
}

bool Focus::navigate(const KeyPress& key, bool arrows) {
    int step = 0;
    if (key.key == Key::Tab) step = key.shift ? -1 : 1;
    if (arrows && (key.key == Key::Right || key.key == Key::Down)) step = 1;
    if (arrows && (key.key == Key::Left || key.key == Key::Up)) step = -1;
    if (step == 0 || rects.empty()) return false;
    const int count = static_cast<int>(rects.size());
    if (!showing() && current >= 0) {
        shown = true;  // the first key shows where the focus is
    } else if (current < 0) {
        moveTo(step > 0 ? 0 : count - 1);
    } else {
        // Adding count keeps the remainder from going negative: back from 0 among 5 gives 4.
        moveTo((current + step + count) % count);
    }
    return true;
}

void Focus::draw(const Assets& assets) {
    if (!input->keyboardInUse) shown = false;
    // setButtons may have left fewer buttons than the index needs.
    if (showing() && current < static_cast<int>(rects.size())) drawFocusRing(assets, rects[current]);
}

bool activates(const KeyPress& key) { return (key.key == Key::Enter || key.key == Key::Space) && !key.alt; }
