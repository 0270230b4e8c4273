#pragma once

#include <array>
#include <map>
#include <memory>
#include <string>

#include "game/layout.h"
#include "runtime/image.h"
#include "runtime/sound.h"

enum class SoundId { MenuSelect, MenuBack, Pickup, Release, Victory, StartPhase1, StartPhase2, Splash, Count };

// Pictures and sounds shared by screens, loaded once and kept while the game runs. A
// picture that one screen alone shows is that screen's, loaded while it is shown.
class Assets {
public:
    // `pictures`: false loads the sounds alone (no window is needed; every picture is
    // then missing and drawn as nothing).
    explicit Assets(bool pictures = true);

    void play(SoundId sound) const { sounds[static_cast<size_t>(sound)]->play(); }

    // The tile picture for a cell letter, lit or not; null for a letter with no picture.
    Image* tile(char letter, bool lit) const;
    // The glyph of an ID's character: the digits, 'x', '-', 'E', 'M', 'H'; null for others.
    Image* glyph(char c) const;
    // Running text's picture of a character from '!' to '~', cream or gold (game/text.h).
    Image* typeGlyph(char c, bool gold) const { return type[gold][static_cast<size_t>(c - '!')].get(); }

    std::unique_ptr<Image> gameboard, butterflyOff, levNew, levClear, levStarted, levPar, focusAcross, focusDown,
        tileCursor;
    std::unique_ptr<Image> idPlate;  // under a fresh puzzle's ID
    std::array<std::unique_ptr<Image>, 4> shutter;
    std::array<std::unique_ptr<Image>, 10> digit;

private:
    std::array<std::unique_ptr<Sound>, static_cast<size_t>(SoundId::Count)> sounds;
    std::map<std::string, std::unique_ptr<Image>> tiles;  // "A".."Z" and "_", lit ones with "_On"
    std::map<char, std::unique_ptr<Image>> glyphs;        // besides the digits
    std::array<std::unique_ptr<Image>, '~' - '!' + 1> type[2];
};

// The colour of the art's night backdrop, for the window round the screen.
extern const unsigned char backdropColour[3];

void clearScreen();
// Draws `text` in the ID's glyphs, `step` apart, its left edge at `x`.
void drawGlyphs(const Assets& assets, const std::string& text, int x, int y, int step);
// The ring round any rectangle of the screen.
void drawFocusRing(const Assets& assets, const Rect& area);
