#include "game/assets.h"

#include "runtime/display.h"
#include "runtime/framepump.h"

Sound* sndMenuSelect = nullptr;
Sound* sndMenuBack = nullptr;
Sound* sndPickup = nullptr;
Sound* sndRelease = nullptr;
Sound* sndVictory = nullptr;
Sound* sndStartPhase1 = nullptr;
Sound* sndStartPhase2 = nullptr;
Image* imgGameboard = nullptr;
Image* imgButterflyOff = nullptr;
Image* imgCursor = nullptr;
Image* imgShutter[4] = {};
Image* imgLevNew = nullptr;
Image* imgLevClear = nullptr;
Image* imgLevStarted = nullptr;
Image* imgLevPar = nullptr;
Image* imgDigit[10] = {};
Image* imgFocusAcross = nullptr;
Image* imgFocusDown = nullptr;
Image* imgTileCursor = nullptr;

// Never destroyed, like the pictures it holds, which live until the process ends.
std::map<std::string, Image*>& tilePictures = *new std::map<std::string, Image*>;
const unsigned char backdropColour[3] = {0x1b, 0x20, 0x4c};

namespace {

void loadTileImages() {
    // Tiles are drawn at the board's tile size, smaller than their pictures.
    tilePictures["_"] = new Image("gfx/tiles/_.png", true);
    tilePictures["__On"] = new Image("gfx/tiles/__On.png", true);
    for (char letter = 'A'; letter <= 'Z'; ++letter) {
        std::string lower(1, static_cast<char>(letter - 'A' + 'a'));
        std::string key(1, letter);
        std::string fname = "gfx/tiles/" + lower + ".png";
        tilePictures[key] = new Image(fname.c_str(), true);
        fname = "gfx/tiles/" + lower + "_On.png";
        tilePictures[key + "_On"] = new Image(fname.c_str(), true);
    }
}

}  // namespace

void loadCursor() {
    if (imgCursor) return;
    imgCursor = new Image("gfx/cursor.png");
    setPointerPicture(imgCursor, layout::cursorHotSpot.x, layout::cursorHotSpot.y);
}

void loadSoundAssets() {
    if (sndMenuSelect) return;  // sounds do not depend on the window or the drawing path
    sndMenuSelect = new Sound("sfx/menu_select.wav");
    sndMenuBack = new Sound("sfx/menu_back.wav");
    sndPickup = new Sound("sfx/rowcolumn_pickup.wav");
    sndRelease = new Sound("sfx/rowcolumn_release.wav");
    sndVictory = new Sound("sfx/level_victory.wav");
    sndStartPhase1 = new Sound("sfx/level_start_phase1.wav");
    sndStartPhase2 = new Sound("sfx/level_start_phase2.wav");
}

void loadAssets() {
    static const char* const shutterFiles[4] = {"gfx/shutter1.png", "gfx/shutter2.png", "gfx/shutter3.png",
                                                "gfx/shutter4.png"};
    loadSoundAssets();
    imgGameboard = new Image("gfx/gameboard.png");
    imgButterflyOff = new Image("gfx/butterflyOff.png");
    loadCursor();
    for (int k = 0; k < 4; ++k) imgShutter[k] = new Image(shutterFiles[k]);
    imgLevNew = new Image("gfx/icoLevNew.png");
    imgLevClear = new Image("gfx/icoLevClear.png");
    imgLevStarted = new Image("gfx/icoLevStarted.png");
    imgLevPar = new Image("gfx/icoLevPar.png");
    for (int d = 0; d < 10; ++d) imgDigit[d] = new Image(("gfx/" + std::to_string(d) + ".png").c_str());
    imgFocusAcross = new Image("gfx/focusAcross.png");
    imgFocusDown = new Image("gfx/focusDown.png");
    imgTileCursor = new Image("gfx/tileCursor.png", true);
    loadTileImages();
}

Image* tileImageFor(char letter, bool lit) {
    std::string key(1, letter);
    if (lit) key += "_On";
    auto found = tilePictures.find(key);
    return found == tilePictures.end() ? nullptr : found->second;
}

void clearScreen() { clearColourBuffer(); }

bool pointerIn(const Rect& area) { return pointerInRect(area.left, area.top, area.right, area.bottom); }
