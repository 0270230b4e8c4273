#pragma once

#include <vector>

// A sound effect's samples as OpenAL takes them: 8-bit unsigned or 16-bit signed
// in the machine's order, one or two channels interleaved.
struct Wave {
    std::vector<unsigned char> samples;
    int bits = 16;
    bool stereo = false;
    int frequency = 0;
};

// Reads a WAV file; false when it cannot be read or holds no sound OpenAL can play.
// On the desktop SDL's loader reads it, converting other sample formats to 16-bit;
// in the browser plain PCM is read (runtime/web_wav.cpp).
bool loadWav(const char* path, Wave& wave);
