#pragma once

#include <chrono>
#include <cstdint>
#include <string>

// Opens the default audio device; without one a line says so and the game runs silent.
// In a browser the device waits for the player's first input (audioOnInput).
void initAudio();
// A window calls this at each press or key: the first opens the device initAudio left
// waiting (a page's sound may start only then, and making it delays the first screen).
void audioOnInput();
void shutdownAudio();
// Whether initAudio found a device: without one every Sound is silent whatever the setting.
bool audioDeviceOpen();
// Silences every effect while false; read only when a sound is started.
void setSoundEnabled(bool on);
bool soundEnabled();
// Whether the device rests now: nothing plays, and it mixes nothing until a sound starts.
bool audioDeviceResting();

// One WAV effect on a source of its own; a file that cannot be loaded gives a silent Sound.
// Made before the device opened, it loads at its first play once there is one.
class Sound {
public:
    explicit Sound(const char* path);
    ~Sound();
    Sound(const Sound&) = delete;
    Sound& operator=(const Sound&) = delete;

    void play();

    uint32_t buffer = 0;
    uint32_t source = 0;

private:
    void load();

    std::string path;
    bool loaded = false;
    std::chrono::steady_clock::duration length{};  // how long it plays
};
