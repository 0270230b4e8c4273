#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "runtime/display.h"

// Files as the tests look at them: whole byte strings, little-endian words,
// OpenAL Soft's wave-file capture of what was played, and window pictures.

using Bytes = std::vector<unsigned char>;

Bytes readFile(const std::string& path);
void writeFile(const std::string& path, const Bytes& bytes);
// The signed 32-bit little-endian word at `at`.
int32_t wordAt(const Bytes& bytes, size_t at);

// A PNG file of 65 bytes, checksums correct, whose header claims width x height but
// that holds no pixels: a hostile file's claim.
Bytes pngHeaderOnly(uint32_t width, uint32_t height);

// One loudness value (0 to 1, the loudest channel) per sample frame.
struct Recording {
    int rate = 0;
    std::vector<float> level;
    double seconds() const { return rate ? static_cast<double>(level.size()) / rate : 0; }
    float loudest() const;
};
// Reads a capture; returns "" on success, else what is wrong with the file.
std::string readRecording(const std::string& path, Recording& out);
// The environment that sends OpenAL Soft's output into `wavPath` (config file beside it).
std::map<std::string, std::string> recordSoundTo(const std::string& wavPath);

// The logical screen's part `box` of a window picture, averaged down to the
// logical screen's 320x480 pixels.
Pixels logicalPart(const Pixels& window, const Letterbox& box);
