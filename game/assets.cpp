/*
 * Loads the game's sounds and pictures, finds tiles and glyphs by character, and draws glyph
 * strings and the focus ring from them. The loading is done once in the constructor, and the
 * lookups return plain pointers to images that the assets go on owning. A character without a
 * picture gives null, which callers have to check.
 */
#include "game/assets.h"

#include "runtime/display.h"

const unsigned char backdropColour[3] = {0x1b, 0x20, 0x4c};

namespace {

// In the order of SoundId, whose values index this table; the assertion below checks only the
// count, not the order.
constexpr const char* soundFiles[] = {
    "sfx/menu_select.wav",   "sfx/menu_back.wav",          "sfx/rowcolumn_pickup.wav",   "sfx/rowcolumn_release.wav",
    "sfx/level_victory.wav", "sfx/level_start_phase1.wav", "sfx/level_start_phase2.wav", "sfx/splash.wav"};
static_assert(std::size(soundFiles) == static_cast<size_t>(SoundId::Count));

std::unique_ptr<Image> picture(const std::string& file, bool drawnSmaller = false) {
    return std::make_unique<Image>(file.c_str(), drawnSmaller);
}

constexpr int ringGap = 2;  // between the hit rectangle and the ring, so the ring covers no label

}  // namespace

// Without pictures only the sounds are loaded, so nothing that draws from the assets may be used
// then.
Assets::Assets(bool pictures) {
    for (size_t k = 0; k < sounds.size(); ++k) sounds[k] = std::make_unique<Sound>(soundFiles[k]);
    if (!pictures) return;
    gameboard = picture("gfx/gameboard.png");
    butterflyOff = picture("gfx/butterflyOff.png");
    // The files are numbered from 1, the array from 0.
    for (int k = 0; k < 4; ++k) shutter[k] = picture("gfx/shutter" + std::to_string(k + 1) + ".png");
    levNew = picture("gfx/icoLevNew.png");
    levClear = picture("gfx/icoLevClear.png");
    levStarted = picture("gfx/icoLevStarted.png");
    levPar = picture("gfx/icoLevPar.png");
    for (int d = 0; d < 10; ++d) digit[d] = picture("gfx/" + std::to_string(d) + ".png");
    focusAcross = picture("gfx/focusAcross.png");
    focusDown = picture("gfx/focusDown.png");
    tileCursor = picture("gfx/tileCursor.png", true);
    // Tiles are drawn at the board's tile size, smaller than their pictures.
    tiles["_"] = picture("gfx/tiles/_.png", true);
    // Lit tiles are kept under their character followed by "_On", so the lit form of '_' has two
    // underscores.
    tiles["__On"] = picture("gfx/tiles/__On.png", true);
    idPlate = picture("gfx/idPlate.png");
    glyphs['x'] = picture("gfx/gx.png");
    glyphs['-'] = picture("gfx/gdash.png");
    for (char c : {'E', 'M', 'H'}) glyphs[c] = picture(std::string("gfx/g") + c + ".png");
    // The printable ASCII characters except the space, in two sets. Files carry the character's
    // code and slots count from '!': 'A' is code 65, slot 32.
    for (int code = '!'; code <= '~'; ++code) {
        type[0][static_cast<size_t>(code - '!')] = picture("gfx/tc" + std::to_string(code) + ".png");
        type[1][static_cast<size_t>(code - '!')] = picture("gfx/tg" + std::to_string(code) + ".png");
    }
    for (char letter = 'A'; letter <= 'Z'; ++letter) {
        // Keys are capitals but file names are lower case: "Q_On" comes from q_On.png.
        const std::string lower(1, static_cast<char>(letter - 'A' + 'a')), key(1, letter);
        tiles[key] = picture("gfx/tiles/" + lower + ".png", true);
        tiles[key + "_On"] = picture("gfx/tiles/" + lower + "_On.png", true);
    }
}

Image* Assets::tile(char letter, bool lit) const {
    std::string key(1, letter);
    if (lit) key += "_On";
    auto found = tiles.find(key);
    return found == tiles.end() ? nullptr : found->second.get();
}

Image* Assets::glyph(char c) const {
    if (c >= '0' && c <= '9') return digit[c - '0'].get();
    auto found = glyphs.find(c);
    return found == glyphs.end() ? nullptr : found->second.get();
}

// The pen moves by the same step for every character, so one without a glyph, such as a space,
// leaves a gap.
void drawGlyphs(const Assets& assets, const std::string& text, int x, int y, int step) {
    for (char c : text) {
        if (Image* glyph = assets.glyph(c)) glyph->draw(x, y);
        x += step;
    }
}

void clearScreen() { clearColourBuffer(); }

// Draws four bars outside the area, ringGap away from it. The area's right and bottom are its last
// pixels, hence the + 1. With left 10, right 49 and bars 3 thick, the ring runs from 5 to 55, 50
// wide: 40 for the area, 4 for the gaps and 6 for the bars.
void drawFocusRing(const Assets& assets, const Rect& area) {
    const float thick = static_cast<float>(assets.focusAcross->height);
    const float left = static_cast<float>(area.left - ringGap) - thick,
                top = static_cast<float>(area.top - ringGap) - thick;
    const float right = static_cast<float>(area.right + 1 + ringGap),
                bottom = static_cast<float>(area.bottom + 1 + ringGap);
    assets.focusAcross->draw(left, top, right + thick - left, thick);
    assets.focusAcross->draw(left, bottom, right + thick - left, thick);
    assets.focusDown->draw(left, top, thick, bottom + thick - top);
    assets.focusDown->draw(right, top, thick, bottom + thick - top);
}
