#include "runtime/sound.h"

#include <AL/al.h>
#include <AL/alc.h>
#ifndef __EMSCRIPTEN__
#include <AL/efx.h>
#endif

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "runtime/wav.h"

namespace {

bool effectsOn = true;
bool audioOpen = false;
bool waitingForInput = false;
ALCdevice* device = nullptr;
ALCcontext* context = nullptr;

#ifdef __EMSCRIPTEN__
const ALCint* const contextAttributes = nullptr;  // the browser's OpenAL refuses what it does not know
#else
// No effect sends: the game uses no effects, and each of OpenAL Soft's voices keeps
// room for every send (0.77 MB of the 8.5 MB it makes with the context).
const ALCint contextAttributes[] = {ALC_MAX_AUXILIARY_SENDS, 0, 0};
#endif

void openDevice() {
    // OpenAL Soft's own account of each backend that failed is noise to a player;
    // one line below says what it means. A level set by the player is kept.
    setenv("ALSOFT_LOGLEVEL", "0", 0);
    const char* problem = nullptr;
    device = alcOpenDevice(nullptr);
    if (!device) {
        problem = "There was an error opening the ALC device";
    } else if (context = alcCreateContext(device, contextAttributes); !context) {
        problem = "There was an error creating an ALC context";
    } else if (!alcMakeContextCurrent(context)) {
        problem = "Could not change the current ALC context";
    }
    audioOpen = problem == nullptr;
    if (!audioOpen) {
        shutdownAudio();
        std::fprintf(stderr, "varnok: no sound device could be opened (%s); the game plays silently\n", problem);
    }
}

}  // namespace

void initAudio() {
#ifdef __EMSCRIPTEN__
    waitingForInput = true;
#else
    openDevice();
#endif
}

void audioOnInput() {
    if (!waitingForInput) return;
    waitingForInput = false;
    openDevice();
}

void shutdownAudio() {
    audioOpen = false;
    waitingForInput = false;
    if (context) {
        alcMakeContextCurrent(nullptr);
        alcDestroyContext(context);
    }
    if (device) alcCloseDevice(device);
    context = nullptr;
    device = nullptr;
}

bool audioDeviceOpen() { return audioOpen; }

void setSoundEnabled(bool on) { effectsOn = on; }

bool soundEnabled() { return effectsOn; }

Sound::Sound(const char* path) : path(path) {
    if (audioOpen) load();
}

void Sound::load() {
    loaded = true;
    alGenBuffers(1, &buffer);
    if (alGetError() != AL_NO_ERROR) return;
    Wave wave;
    if (loadWav(path.c_str(), wave)) {
        const ALenum format = wave.bits == 8 ? (wave.stereo ? AL_FORMAT_STEREO8 : AL_FORMAT_MONO8)
                                             : (wave.stereo ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16);
        alBufferData(buffer, format, wave.samples.data(), static_cast<ALsizei>(wave.samples.size()), wave.frequency);
    }
    alGenSources(1, &source);
    if (alGetError() != AL_NO_ERROR) return;
    alSourcei(source, AL_BUFFER, static_cast<ALint>(buffer));
    alSourcef(source, AL_PITCH, 1.0f);
    alSourcef(source, AL_GAIN, 1.0f);
    const ALfloat zero[3] = {0, 0, 0};
    alSourcefv(source, AL_POSITION, zero);
    alSourcefv(source, AL_VELOCITY, zero);
    alSourcei(source, AL_LOOPING, AL_FALSE);
}

Sound::~Sound() {
    if (!audioOpen || !loaded) return;
    alDeleteSources(1, &source);
    alDeleteBuffers(1, &buffer);
}

void Sound::play() {
    if (!effectsOn || !audioOpen) return;
    if (!loaded) load();
    if (source) alSourcePlay(source);
}
