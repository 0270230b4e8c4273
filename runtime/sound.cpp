#include "runtime/sound.h"

#include <AL/al.h>
#include <AL/alc.h>
#ifndef __EMSCRIPTEN__
#include <AL/efx.h>
#endif

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>
#ifdef __EMSCRIPTEN__
#include <emscripten/eventloop.h>
#else
#include <condition_variable>
#include <mutex>
#include <thread>
#endif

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

// An open device mixes all the time, silence too: OpenAL Soft's mixer thread wakes
// every few milliseconds, and the browser's OpenAL feeds its audio context from a
// 25 ms timer. It rests (ALC_SOFT_pause_device) from a little after the last sound
// started has ended until the next one starts. OpenAL Soft's wave writer, which the
// tests listen through (chosen by ALSOFT_DRIVERS), keeps running: its file is the
// tests' clock, and once paused it writes its samples over the file's header.
// On the desktop a thread of its own waits for the quiet; in the browser a timeout.
class DeviceRest {
public:
    using Clock = std::chrono::steady_clock;

    void start(ALCdevice* on) {
        auto pause = reinterpret_cast<void (*)(ALCdevice*)>(alcGetProcAddress(on, "alcDevicePauseSOFT"));
        auto resume = reinterpret_cast<void (*)(ALCdevice*)>(alcGetProcAddress(on, "alcDeviceResumeSOFT"));
        const char* drivers = std::getenv("ALSOFT_DRIVERS");
        const bool recording =
            drivers && std::strncmp(drivers, "wave", 4) == 0 && (drivers[4] == 0 || drivers[4] == ',');
        if (!alcIsExtensionPresent(on, "ALC_SOFT_pause_device") || !pause || !resume || recording) return;
        device = on, pauseDevice = pause, resumeDevice = resume;
        quietAt = Clock::now();
#ifdef __EMSCRIPTEN__
        checkAt(quietAt);
#else
        thread = std::jthread([this](std::stop_token stop) { run(stop); });
#endif
    }

    void stop() {
#ifdef __EMSCRIPTEN__
        if (timeout) emscripten_clear_timeout(timeout);
        timeout = 0;
#else
        thread = {};  // asks the thread to stop and joins it
#endif
        device = nullptr;
        resting = false;
        started.clear();
    }

    // Wakes the device if it rests and starts `source`, which plays for `length`.
    void play(ALuint source, Clock::duration length) {
        Lock lock(mutex);
        if (device) {
            if (resting) resumeDevice(device);
            resting = false;
            // What is mixed reaches the speaker a little later: let the end play out.
            quietAt = std::max(quietAt, Clock::now() + length + std::chrono::milliseconds(250));
            started.push_back(source);
#ifdef __EMSCRIPTEN__
            checkAt(quietAt);
#else
            wake.notify_one();
#endif
        }
        alSourcePlay(source);
    }

    void forget(ALuint source) {
        Lock lock(mutex);
        std::erase(started, source);
    }

    bool isResting() {
        Lock lock(mutex);
        return resting;
    }

private:
    // Rests the device unless a sound started still plays (one longer than its file
    // says, which none should be): then it looks again a little later.
    void restUnlessPlaying() {
        if (std::any_of(started.begin(), started.end(), [](ALuint s) {
                ALint state = AL_STOPPED;
                alGetSourcei(s, AL_SOURCE_STATE, &state);
                return state == AL_PLAYING;
            })) {
            quietAt = Clock::now() + std::chrono::milliseconds(100);
            return;
        }
        started.clear();
        pauseDevice(device);
        resting = true;
    }

#ifdef __EMSCRIPTEN__
    struct Lock {
        explicit Lock(int) {}
    };
    int mutex = 0;  // one thread: nothing to lock

    void checkAt(Clock::time_point when) {
        if (timeout) emscripten_clear_timeout(timeout);
        const double ms = std::chrono::duration<double, std::milli>(when - Clock::now()).count();
        timeout = emscripten_set_timeout(
            [](void* self) {
                auto& rest = *static_cast<DeviceRest*>(self);
                rest.timeout = 0;
                if (!rest.device || rest.resting) return;
                rest.restUnlessPlaying();
                if (!rest.resting) rest.checkAt(rest.quietAt);
            },
            std::max(ms, 0.0), this);
    }
    long timeout = 0;
#else
    using Lock = std::lock_guard<std::mutex>;

    void run(std::stop_token stop) {
        std::unique_lock lock(mutex);
        while (!stop.stop_requested()) {
            if (resting) {
                wake.wait(lock, stop, [&] { return !resting; });
                continue;
            }
            const Clock::time_point until = quietAt;
            if (wake.wait_until(lock, stop, until, [&] { return quietAt != until; }) || stop.stop_requested()) continue;
            restUnlessPlaying();
        }
    }
    std::mutex mutex;
    std::condition_variable_any wake;
#endif

    ALCdevice* device = nullptr;
    void (*pauseDevice)(ALCdevice*) = nullptr;
    void (*resumeDevice)(ALCdevice*) = nullptr;
    bool resting = false;
    Clock::time_point quietAt;    // when the sounds started so far have played out
    std::vector<ALuint> started;  // sources started since the device last rested
#ifndef __EMSCRIPTEN__
    std::jthread thread;  // last: stopped before the rest is gone
#endif
};

DeviceRest rest;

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
    if (audioOpen) rest.start(device);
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
    rest.stop();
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

bool audioDeviceResting() { return rest.isResting(); }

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
        const double frames = static_cast<double>(wave.samples.size()) / (wave.bits / 8 * (wave.stereo ? 2 : 1));
        length = std::chrono::duration_cast<std::chrono::steady_clock::duration>(
            std::chrono::duration<double>(frames / wave.frequency));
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
    rest.forget(source);
    alDeleteSources(1, &source);
    alDeleteBuffers(1, &buffer);
}

void Sound::play() {
    if (!effectsOn || !audioOpen) return;
    if (!loaded) load();
    if (!source) return;
    rest.play(source, length);
}
