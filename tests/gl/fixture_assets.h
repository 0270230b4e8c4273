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
extern const Colour frameColour, butterflyOffColour, dimmerColour;

void writeFixtureAssets();
