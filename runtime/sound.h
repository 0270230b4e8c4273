#pragma once

#include <cstdint>

// Silences every effect while false; read only when a sound is started.
extern bool soundEnabled;

// Opens the default audio device; without one a line says so and the game runs silent.
void initAudio(int* argc, char** argv);
void shutdownAudio();
// Whether initAudio found a device: without one every Sound is silent whatever the setting.
bool audioDeviceOpen();
void setSoundEnabled(bool on);

// One WAV effect on a source of its own; a file that cannot be loaded gives a silent Sound.
class Sound {
public:
    explicit Sound(const char* path);
    ~Sound();
    Sound(const Sound&) = delete;
    Sound& operator=(const Sound&) = delete;

    void play() const;

    uint32_t buffer = 0;
    uint32_t source = 0;
};
