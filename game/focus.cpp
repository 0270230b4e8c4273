#include "game/focus.h"

#include "game/assets.h"
#include "runtime/framepump.h"

namespace {

constexpr int ringGap = 2;  // between the hit rectangle and the ring, so the ring covers no label

}  // namespace

Focus::Focus(std::vector<Rect> buttons, int first) : rects(std::move(buttons)), current(first) {}

bool Focus::showing() const { return shown && keyboardInUse && current >= 0; }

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
        moveTo((current + step + count) % count);
    }
    return true;
}

void Focus::draw() {
    if (!keyboardInUse) shown = false;
    if (showing() && current < static_cast<int>(rects.size())) drawFocusRing(rects[current]);
}

bool activates(const KeyPress& key) { return (key.key == Key::Enter || key.key == Key::Space) && !key.alt; }

void drawFocusRing(const Rect& area) {
    const float thick = static_cast<float>(imgFocusAcross->height);
    const float left = static_cast<float>(area.left - ringGap) - thick,
                top = static_cast<float>(area.top - ringGap) - thick;
    const float right = static_cast<float>(area.right + 1 + ringGap),
                bottom = static_cast<float>(area.bottom + 1 + ringGap);
    imgFocusAcross->draw(left, top, right + thick - left, thick);
    imgFocusAcross->draw(left, bottom, right + thick - left, thick);
    imgFocusDown->draw(left, top, thick, bottom + thick - top);
    imgFocusDown->draw(right, top, thick, bottom + thick - top);
}
