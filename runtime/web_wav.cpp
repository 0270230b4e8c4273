// WAV files in the browser, which has no SDL to read them: plain 8- and 16-bit PCM,
// what the game's effects are made as.
#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>

#include "runtime/wav.h"
#include "runtime/web_files.h"

namespace {

// Reads `bytes` bytes from `at`, lowest first: 44 AC 00 00 gives 0xAC44, 44100. The caller checks
// that they exist.
uint32_t little(const std::string& b, size_t at, int bytes) {
    uint32_t v = 0;
    for (int k = bytes - 1; k >= 0; --k) v = v << 8 | static_cast<unsigned char>(b[at + k]);
    return v;
}

}  // namespace

bool loadWav(const char* path, Wave& wave) {
    std::ifstream file(assetFile(path), std::ios::binary);
    const std::string b((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    // A file that did not open leaves `b` empty and ends here too.
    if (b.size() < 12 || b.compare(0, 4, "RIFF") != 0 || b.compare(8, 4, "WAVE") != 0) return false;
    bool formatSeen = false;
    for (size_t at = 12; at + 8 <= b.size();) {
        const std::string id = b.substr(at, 4);
        const size_t size = little(b, at + 4, 4), body = at + 8;
        // The loop's condition keeps `body` within the file, so this subtraction cannot wrap, as
        // `body + size` could with a 32-bit size_t.
        if (size > b.size() - body) return false;
        if (id == "fmt " && size >= 16) {
            const uint32_t kind = little(b, body, 2), channels = little(b, body + 2, 2);
            wave.frequency = static_cast<int>(little(b, body + 4, 4));
            wave.bits = static_cast<int>(little(b, body + 14, 2));
            if (kind != 1 || channels < 1 || channels > 2 || (wave.bits != 8 && wave.bits != 16)) return false;
            wave.stereo = channels == 2;
            // Until this is set, a data chunk is passed over like an unknown one.
            formatSeen = true;
        } else if (id == "data" && formatSeen) {
            wave.samples.assign(b.begin() + static_cast<long>(body), b.begin() + static_cast<long>(body + size));
            return true;
        }
        // Chunks start at even offsets: 5 bytes at 20 put the next header at 26.
        at = body + size + (size & 1);
    }
    return false;
}
