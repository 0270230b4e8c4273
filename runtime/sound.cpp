#include "runtime/sound.h"

#include <AL/al.h>
#include <AL/alut.h>
#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

bool soundEnabled = true;

namespace {

bool audioOpen = false;

// Loads a WAV with SDL's loader, converting anything OpenAL cannot take to 16-bit.
bool loadWav(const char* path, ALenum& format, std::vector<Uint8>& samples, ALsizei& frequency) {
    SDL_AudioSpec wave;
    Uint8* data = nullptr;
    Uint32 length = 0;
    if (!SDL_LoadWAV(path, &wave, &data, &length)) return false;
    bool stereo = wave.channels == 2;
    if (wave.channels > 2 || wave.channels < 1) {
        SDL_FreeWAV(data);
        return false;
    }
    if (wave.format == AUDIO_U8 || wave.format == AUDIO_S16SYS) {
        samples.assign(data, data + length);
        format = wave.format == AUDIO_U8 ? (stereo ? AL_FORMAT_STEREO8 : AL_FORMAT_MONO8)
                                         : (stereo ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16);
    } else {
        SDL_AudioCVT cvt;
        if (SDL_BuildAudioCVT(&cvt, wave.format, wave.channels, wave.freq, AUDIO_S16SYS, wave.channels, wave.freq) <
            0) {
            SDL_FreeWAV(data);
            return false;
        }
        std::vector<Uint8> work(static_cast<size_t>(length) * cvt.len_mult);
        std::copy_n(data, length, work.data());
        cvt.buf = work.data();
        cvt.len = static_cast<int>(length);
        SDL_ConvertAudio(&cvt);
        work.resize(static_cast<size_t>(cvt.len_cvt));
        samples = std::move(work);
        format = stereo ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16;
    }
    frequency = wave.freq;
    SDL_FreeWAV(data);
    return true;
}

}  // namespace

void initAudio(int* argc, char** argv) {
    // OpenAL Soft's own account of each backend that failed is noise to a player;
    // one line below says what it means. A level set by the player is kept.
    setenv("ALSOFT_LOGLEVEL", "0", 0);
    audioOpen = alutInit(argc, argv) == AL_TRUE;
    if (!audioOpen)
        std::fprintf(stderr, "varnok: no sound device could be opened (%s); the game plays silently\n",
                     alutGetErrorString(alutGetError()));
}

void shutdownAudio() {
    if (audioOpen) alutExit();
    audioOpen = false;
}

bool audioDeviceOpen() { return audioOpen; }

void setSoundEnabled(bool on) { soundEnabled = on; }

Sound::Sound(const char* path) {
    if (!audioOpen) return;
    alGenBuffers(1, &buffer);
    if (alGetError() != AL_NO_ERROR) return;
    ALenum format = 0;
    std::vector<Uint8> samples;
    ALsizei frequency = 0;
    if (loadWav(path, format, samples, frequency))
        alBufferData(buffer, format, samples.data(), static_cast<ALsizei>(samples.size()), frequency);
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
    if (!audioOpen) return;
    alDeleteSources(1, &source);
    alDeleteBuffers(1, &buffer);
}

void Sound::play() const {
    if (soundEnabled && source) alSourcePlay(source);
}
