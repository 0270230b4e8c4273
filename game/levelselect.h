#pragma once

#include <vector>

#include "math/vec.h"
#include "runtime/image.h"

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

class ButtonManager {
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

// Up to three digits, centred in a 32-pixel field starting at x.
void drawNumber(int n, int x, int y);
// Like drawNumber, but 100 and above always read 100.
void drawPercent(int n, int x, int y);

// All 75 levels in pages of 15; returns when the player presses back.
void runLevelSelect();
