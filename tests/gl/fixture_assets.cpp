/*
 * Paints the pictures that the drawing tests load, each in one flat colour whose alpha alone gives
 * it a shape. The colour functions serve both sides: writeFixtureAssets paints with them and the
 * tests compare pixels read back against them, so a changed formula moves both together. Each
 * picture but the cursor goes through write, which fills a pixel buffer and encodes it. Paths are
 * relative, so the working folder must be set before writeFixtureAssets runs.
 */
#include "tests/gl/fixture_assets.h"

#include <filesystem>
#include <functional>
#include <string>

#include "runtime/png_io.h"

const Colour frameColour{90, 90, 90};
const Colour butterflyOffColour{10, 200, 200};
const Colour dimmerColour{0, 0, 0};

// Takes '_' or 'A' to 'Z' only: red is 30 for '_', 40 for 'A' and 240 for 'Z', so it fits a byte
// and tells the letters apart, while green and blue swap between lit and unlit.
Colour tileColour(char letter, bool lit) {
    auto v = static_cast<uint8_t>(letter == '_' ? 30 : 40 + (letter - 'A') * 8);
    return lit ? Colour{v, 250, 0} : Colour{v, 0, 250};
}
Colour shutterColour(int k) { return Colour{static_cast<uint8_t>(200 + 10 * k), 100, 50}; }
Colour digitColour(int d) { return Colour{255, static_cast<uint8_t>(20 * d), 255}; }
Colour typeColour(bool gold) { return gold ? Colour{255, 200, 70} : Colour{255, 243, 214}; }
// Gives 3 to 9 columns, so ink starting at typeInkLeft stays inside the 18-pixel box; 'A' is 65,
// 65 % 7 is 2, hence 5 columns.
int typeInkWidth(char c) { return 3 + c % 7; }

namespace {

using Alpha = std::function<uint8_t(int x, int y)>;

// The colour is stored even where alpha is 0; without an alpha function the picture is opaque.
void write(
    const std::string& name, int w, int h, Colour c, const Alpha& alpha = [](int, int) { return 255; }) {
    Pixels p;
    p.width = w;
    p.height = h;
    p.rgba.resize(static_cast<size_t>(w) * h * 4);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            unsigned char* px = &p.rgba[(static_cast<size_t>(y) * w + x) * 4];
            px[0] = c.r, px[1] = c.g, px[2] = c.b, px[3] = alpha(x, y);
        }
    encodePng(name, p);
}

// The board rectangles, left, top, right and bottom exclusive.
struct Rect {
    int l, t, r, b;
    bool has(int x, int y) const { return x >= l && x < r && y >= t && y < b; }
};
// Named rows by columns of 64-pixel tiles: fiveByFour is 256 wide and 320 high. Each lies within
// the one before it.
const Rect fiveByFour{32, 64, 288, 384}, fourByFour{32, 96, 288, 352}, fourByThree{64, 96, 256, 352},
    threeByThree{64, 128, 256, 320};
// The union of a taller and a wider rectangle, which leaves the corners out: (28, 100) is inside
// through the second, (28, 33) is in neither.
bool inWindow(int x, int y) { return Rect{32, 32, 288, 416}.has(x, y) || Rect{25, 35, 295, 413}.has(x, y); }

}  // namespace

void writeFixtureAssets() {
    std::filesystem::create_directories("gfx/tiles");
    for (const char* name : {"gfx/loading.png", "gfx/mainmenu.png", "gfx/options.png", "gfx/levelSelect.png",
                             "gfx/help1.png", "gfx/help2.png", "gfx/help3.png", "gfx/help4.png", "gfx/help5.png"})
        write(name, 320, 480, Colour{1, 2, 3});
    write("gfx/gameboard.png", 320, 480, frameColour, [](int x, int y) { return inWindow(x, y) ? 0 : 255; });
    write("gfx/butterflyOff.png", 68, 61, butterflyOffColour);
    // Alpha 32 darkens by about an eighth a layer: 200 below becomes about 175.
    write("gfx/dimmer.png", 320, 480, dimmerColour, [](int, int) { return 32; });
    write("gfx/focusAcross.png", 8, 5, Colour{250, 250, 0});
    write("gfx/focusDown.png", 5, 8, Colour{250, 250, 0});
    write("gfx/tileCursor.png", 64, 64, Colour{250, 250, 0},
          [](int x, int y) { return x < 4 || y < 4 || x >= 60 || y >= 60 ? 255 : 0; });
    // A cursor whose hot spot alone is white.
    Pixels cursor;
    cursor.width = cursor.height = 32;
    cursor.rgba.assign(32 * 32 * 4, 0);
    for (int k : {0, 1, 2, 3}) cursor.rgba[(14 * 32 + 14) * 4 + k] = 255;
    encodePng("gfx/cursor.png", cursor);
    const Rect boards[4] = {fiveByFour, fourByFour, fourByThree, threeByThree};
    // Each shutter covers the window except its own board, so at (40, 100) the first two are clear
    // and the last two opaque.
    for (int k = 0; k < 4; ++k)
        write("gfx/shutter" + std::to_string(k + 1) + ".png", 320, 435, shutterColour(k),
              [&boards, k](int x, int y) { return inWindow(x, y) && !boards[k].has(x, y) ? 255 : 0; });
    for (const char* name : {"gfx/icoLevNew.png", "gfx/icoLevClear.png", "gfx/icoLevStarted.png"})
        write(name, 50, 36, Colour{5, 5, 5});
    write("gfx/icoLevPar.png", 16, 16, Colour{240, 200, 40});
    write("gfx/noSoundDevice.png", 200, 22, Colour{20, 25, 70});
    write("gfx/scorePlate.png", 220, 34, Colour{11, 14, 44});
    for (const char* name :
         {"gfx/verdictUnder.png", "gfx/verdictAt.png", "gfx/verdictOver.png", "gfx/verdictHinted.png"})
        write(name, 220, 28, Colour{11, 14, 44});
    for (int d = 0; d < 10; ++d) write("gfx/" + std::to_string(d) + ".png", 10, 20, digitColour(d));
    for (const char* name : {"gx", "gdash", "gE", "gM", "gH"})
        write(std::string("gfx/") + name + ".png", 10, 20, Colour{250, 250, 250});
    // File names carry the decimal character code, so a gold 'A' is tg65.png. Space lies outside
    // the range and gets no picture.
    for (int code = '!'; code <= '~'; ++code)
        for (bool gold : {false, true}) {
            const int width = typeInkWidth(static_cast<char>(code));
            write(std::string("gfx/t") + (gold ? "g" : "c") + std::to_string(code) + ".png", 18, 18, typeColour(gold),
                  [width](int x, int y) {
                      return x >= typeInkLeft && x < typeInkLeft + width && y >= 4 && y < 14 ? 255 : 0;
                  });
        }
    write("gfx/idPlate.png", 108, 24, Colour{11, 14, 44});
    for (const char* name : {"vY", "vO", "vU", "vD", "vI", "vT", "vExclaim"})
        write(std::string("gfx/") + name + ".png", 72, 82, Colour{250, 250, 250});
    write("gfx/tiles/_.png", 64, 64, tileColour('_', false));
    write("gfx/tiles/__On.png", 64, 64, tileColour('_', true));
    for (char letter = 'A'; letter <= 'Z'; ++letter) {
        // Files use the small letter, but tileColour needs the capital.
        std::string lower(1, static_cast<char>(letter - 'A' + 'a'));
        write("gfx/tiles/" + lower + ".png", 64, 64, tileColour(letter, false));
        write("gfx/tiles/" + lower + "_On.png", 64, 64, tileColour(letter, true));
    }
}
