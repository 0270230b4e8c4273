#pragma once

#include <string>
#include <vector>

// A decoded picture: rows top first, 4 bytes R, G, B, A per pixel.
struct Pixels {
    int width = 0;
    int height = 0;
    std::vector<unsigned char> rgba;
};

// No picture of the game comes near this many pixels a side; a file that says it is
// larger is refused before it is decoded.
constexpr unsigned maxPictureSide = 8192;

// Decodes a PNG file into 8-bit RGBA; returns "" on success, else the reason.
std::string decodePng(const std::string& path, Pixels& out);

// Reads only a PNG file's size; returns "" on success, else the reason.
std::string readPngSize(const std::string& path, int& width, int& height);

// Writes 8-bit RGBA pixels as a PNG file; returns "" on success, else the reason.
std::string encodePng(const std::string& path, const Pixels& pixels);
