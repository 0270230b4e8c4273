#pragma once

#include <map>
#include <string>

#include "game/layout.h"
#include "runtime/image.h"
#include "runtime/sound.h"

// Pictures and sounds shared by screens, loaded once and kept for the run. A picture
// that one screen alone shows is that screen's, loaded while it is shown.
extern Sound* sndMenuSelect;
extern Sound* sndMenuBack;
extern Sound* sndPickup;
extern Sound* sndRelease;
extern Sound* sndVictory;
extern Sound* sndStartPhase1;
extern Sound* sndStartPhase2;
extern Image* imgGameboard;
extern Image* imgButterflyOff;
extern Image* imgCursor;
extern Image* imgShutter[4];
extern Image* imgLevNew;
extern Image* imgLevClear;
extern Image* imgLevStarted;
extern Image* imgLevPar;
extern Image* imgDigit[10];
extern Image* imgFocusAcross;  // the focus ring's sides
extern Image* imgFocusDown;
extern Image* imgTileCursor;

// Tile pictures by key: "A".."Z" and "_" unlit, the same followed by "_On" lit.
extern std::map<std::string, Image*>& tilePictures;

// The cursor first, so that even the loading frame shows it; then everything else.
void loadCursor();
void loadAssets();
// The sound half of loadAssets, in the same order; usable without a window. Loaded
// once: later calls (a second window, another drawing path) keep the first set.
void loadSoundAssets();

// The tile picture for a cell letter, lit or not; null for a letter with no picture.
Image* tileImageFor(char letter, bool lit);

// The colour of the art's night backdrop, for the window round the screen.
extern const unsigned char backdropColour[3];

void clearScreen();
// Whether the pointer is in a click area of the layout.
bool pointerIn(const Rect& area);
