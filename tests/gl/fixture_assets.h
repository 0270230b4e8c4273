#pragma once

#include <cstdint>

// Solid-colour stand-ins for every picture the game loads, written under gfx/ of
// the working folder, so that a pixel read back says exactly which picture is on top.
struct Colour {
    uint8_t r, g, b;
};

Colour tileColour(char letter, bool lit);
Colour shutterColour(int k);  // k = 0..3 for shutter1..shutter4
Colour digitColour(int d);
// Running text's stand-ins: each character's ink is a solid block typeInkWidth(c)
// columns wide, from column typeInkLeft of its 18 x 18 box, rows 4 to 13.
Colour typeColour(bool gold);
int typeInkWidth(char c);
constexpr int typeInkLeft = 3;
extern const Colour frameColour, butterflyOffColour, dimmerColour;

void writeFixtureAssets();
