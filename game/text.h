#pragma once

#include <string>
#include <string_view>
#include <vector>

class Assets;

// Running text in the game's type (bold, about 13 logical pixels, outlined in ink),
// set character by character from the shared pictures: any printable ASCII
// character; others are drawn as '?'.
enum class TextAlign { Left, Centre, Right };
enum class TextTone { Cream, Gold };  // cream writing, gold for what stands out
struct TextStyle {
    TextAlign align = TextAlign::Left;
    float size = 1;
    TextTone tone = TextTone::Cream;
};
// From one line's top to the next at size 1, in logical pixels.
constexpr float textLineHeight = 16;

// `x` is the left edge, the middle or the right edge as `style.align` says; `y` the line's top.
void drawText(const Assets& assets, std::string_view text, float x, float y, TextStyle style = {});
float textWidth(const Assets& assets, std::string_view text, float size = 1);
// Breaks `text` at spaces into lines no wider than `width` (a word wider than that
// alone is broken where it must be).
std::vector<std::string> wrapText(const Assets& assets, std::string_view text, float width, float size = 1);
