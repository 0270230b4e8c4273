/*
 * Loads a WAV file through SDL as mono or stereo samples of 8 or 16 bits. Each return after a
 * successful load frees SDL's buffer first.
 */
#include <SDL.h>

#include <algorithm>

#include "runtime/wav.h"

bool loadWav(const char* path, Wave& out) {
    SDL_AudioSpec wave;
    Uint8* data = nullptr;
    Uint32 length = 0;
    if (!SDL_LoadWAV(path, &wave, &data, &length)) return false;
    out.stereo = wave.channels == 2;
    if (wave.channels > 2 || wave.channels < 1) {
        SDL_FreeWAV(data);
        return false;
    }
    if (wave.format == AUDIO_U8 || wave.format == AUDIO_S16SYS) {
        out.samples.assign(data, data + length);
        out.bits = wave.format == AUDIO_U8 ? 8 : 16;
    } else {
        // Converting anything OpenAL cannot take to 16-bit.
        SDL_AudioCVT cvt;
        // Channels and rate are the same on both sides, so only the sample format changes.
        if (SDL_BuildAudioCVT(&cvt, wave.format, wave.channels, wave.freq, AUDIO_S16SYS, wave.channels, wave.freq) <
            0) {
            SDL_FreeWAV(data);
            return false;
        }
        // SDL converts in place, so the buffer needs room for len_mult times the input.
        std::vector<Uint8> work(static_cast<size_t>(length) * cvt.len_mult);
        std::copy_n(data, length, work.data());
        cvt.buf = work.data();
        cvt.len = static_cast<int>(length);
        SDL_ConvertAudio(&cvt);
        // Cut to the bytes produced: 4000 bytes of 32-bit samples end as 2000.
        work.resize(static_cast<size_t>(cvt.len_cvt));
        out.samples = std::move(work);
        out.bits = 16;
    }
    out.frequency = wave.freq;
    SDL_FreeWAV(data);
    return true;
}
