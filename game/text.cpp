#include "game/text.h"

#include <utility>

#include "game/assets.h"

namespace {

constexpr float spaceWidth = 4;  // about a third of the type's size, as the font sets it
constexpr float letterGap = 1;   // between the outlines of two characters
constexpr float boxTop = 1;      // the pictures' box starts this far above the line's top

// The picture of `c` in `tone`; null for the space.
const Image* glyphOf(const Assets& assets, char c, TextTone tone) {
    if (c == ' ') return nullptr;
    return assets.typeGlyph(c >= '!' && c <= '~' ? c : '?', tone == TextTone::Gold);
}

float advance(const Image* glyph) { return glyph ? glyph->inkRight - glyph->inkLeft + letterGap : spaceWidth; }

}  // namespace

float textWidth(const Assets& assets, std::string_view text, float size) {
    float width = 0;
    for (char c : text) width += advance(glyphOf(assets, c, TextTone::Cream));
    // No gap after the last character.
    if (!text.empty() && text.back() != ' ') width -= letterGap;
    return width * size;
}

void drawText(const Assets& assets, std::string_view text, float x, float y, TextStyle style) {
    if (style.align != TextAlign::Left) {
        const float width = textWidth(assets, text, style.size);
        x -= style.align == TextAlign::Centre ? width / 2 : width;
    }
    for (char c : text) {
        const Image* glyph = glyphOf(assets, c, style.tone);
        if (glyph)
            glyph->draw(x - glyph->inkLeft * style.size, y - boxTop * style.size,
                        static_cast<float>(glyph->width) * style.size, static_cast<float>(glyph->height) * style.size);
        x += advance(glyph) * style.size;
    }
}

std::vector<std::string> wrapText(const Assets& assets, std::string_view text, float width, float size) {
    std::vector<std::string> lines;
    std::string line;
    auto fits = [&](std::string_view candidate) { return textWidth(assets, candidate, size) <= width; };
    size_t at = 0;
    while (at < text.size()) {
        const size_t space = text.find(' ', at);
        std::string_view word = text.substr(at, space == std::string_view::npos ? std::string_view::npos : space - at);
        at = space == std::string_view::npos ? text.size() : space + 1;
        if (word.empty()) continue;
        std::string joined = line.empty() ? std::string(word) : line + ' ' + std::string(word);
        if (fits(joined)) {
            line = std::move(joined);
            continue;
        }
        if (!line.empty()) lines.push_back(std::move(line));
        line.clear();
        // A word too wide for a line of its own is cut where it must be.
        for (char c : word) {
            if (!line.empty() && !fits(line + c)) lines.push_back(std::exchange(line, {}));
            line += c;
        }
    }
    if (!line.empty()) lines.push_back(std::move(line));
    return lines;
}
