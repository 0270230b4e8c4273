/*
 * Moves whole files in and out of byte vectors and interprets them by hand. A RIFF walker built on
 * readFile and wordAt turns a capture into per-frame loudness, a box filter shrinks a window
 * picture, and a small chunk writer assembles a PNG. No state is kept between calls. A file that
 * cannot be opened reads as an empty vector, so the callers' own size checks are what report it.
 */
#include "tests/harness/files.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>

Bytes readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void writeFile(const std::string& path, const Bytes& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

int32_t wordAt(const Bytes& bytes, size_t at) {
    uint32_t u = 0;
    // Each byte is widened to unsigned before the shift, so the top byte can fill bit 31 without
    // signed overflow. Bytes 01 02 00 00 give 0x0201, or 513. The caller must ensure that four
    // bytes exist from `at`.
    for (int k = 0; k < 4; ++k) u |= static_cast<uint32_t>(bytes[at + k]) << (8 * k);
    return static_cast<int32_t>(u);
}

// max_element returns end() for an empty range, which must not be dereferenced.
float Recording::loudest() const { return level.empty() ? 0.0f : *std::max_element(level.begin(), level.end()); }

std::string readRecording(const std::string& path, Recording& out) {
    Bytes b = readFile(path);
    // The size test comes first so that neither comparison reads past a short file.
    if (b.size() < 12 || std::memcmp(b.data(), "RIFF", 4) != 0 || std::memcmp(b.data() + 8, "WAVE", 4) != 0)
        return "not a RIFF WAVE file (" + std::to_string(b.size()) + " bytes)";
    int format = 0, channels = 0, bits = 0;
    size_t at = 12;
    while (at + 8 <= b.size()) {
        std::string id(b.begin() + static_cast<long>(at), b.begin() + static_cast<long>(at + 4));
        // The cast to unsigned keeps a size of 2 GiB or more from being sign-extended into a huge
        // size_t.
        size_t size = static_cast<uint32_t>(wordAt(b, at + 4));
        size_t body = at + 8;
        if (id == "fmt ") {
            format = b[body] | b[body + 1] << 8;
            channels = b[body + 2] | b[body + 3] << 8;
            out.rate = wordAt(b, body + 4);
            bits = b[body + 14] | b[body + 15] << 8;
            if (format == 0xFFFE) format = b[body + 24] | b[body + 25] << 8;  // the extensible sub-format
        } else if (id == "data") {
            // The header's size is only right once the device was closed; trust the file.
            size_t end = b.size();
            // Format 1 is integer PCM and 3 is IEEE float. All three values start at zero, so a
            // data chunk that comes before any fmt chunk is refused here too, and the frame size
            // below cannot be zero.
            if (channels < 1 || (!(format == 1 && bits == 16) && !(format == 3 && bits == 32)))
                return "unexpected sample format " + std::to_string(format) + "/" + std::to_string(bits);
            size_t frame = static_cast<size_t>(channels) * bits / 8;
            // A partial frame at the end of the file is dropped. Two channels of 16 bits make
            // frames of 4 bytes, so 10 bytes yield two levels.
            for (size_t f = body; f + frame <= end; f += frame) {
                float loudest = 0;
                for (int ch = 0; ch < channels; ++ch) {
                    float v;
                    if (bits == 16) {
                        // The cast to int16_t restores the sign. Dividing by 32768 maps the lowest
                        // sample, -32768, to a loudness of exactly 1.
                        v = static_cast<int16_t>(b[f + 2 * ch] | b[f + 2 * ch + 1] << 8) / 32768.0f;
                    } else {
                        uint32_t u = static_cast<uint32_t>(wordAt(b, f + 4 * ch));
                        std::memcpy(&v, &u, 4);
                    }
                    loudest = std::max(loudest, std::fabs(v));
                }
                out.level.push_back(loudest);
            }
            return "";
        }
        // RIFF pads chunks to an even length that the size field leaves out: a size of 5 advances
        // by 6.
        at = body + size + (size & 1);
    }
    return "no data chunk";
}

std::map<std::string, std::string> recordSoundTo(const std::string& wavPath) {
    std::string conf = wavPath + ".conf";
    // The temporary stream closes at the end of this statement, so the config file is complete
    // before its path is returned.
    std::ofstream(conf) << "[general]\ndrivers=wave\n[wave]\nfile=" << wavPath << "\n";
    return {{"ALSOFT_CONF", conf}, {"ALSOFT_DRIVERS", "wave"}};
}

Pixels logicalPart(const Pixels& window, const Letterbox& b) {
    Pixels out;
    out.width = 320;
    out.height = 480;
    out.rgba.assign(320 * 480 * 4, 0);
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 320; ++x) {
            // Each logical pixel covers a block of window pixels: with b.x = 0 and a width of 640,
            // x = 1 averages columns 2 and 3. The max keeps the block at least one pixel wide when
            // the box is smaller than 320, so the division below never meets a zero area.
            int x0 = b.x + x * b.width / 320, x1 = std::max(x0 + 1, b.x + (x + 1) * b.width / 320);
            int y0 = b.y + y * b.height / 480, y1 = std::max(y0 + 1, b.y + (y + 1) * b.height / 480);
            for (int k = 0; k < 4; ++k) {
                long sum = 0;
                for (int py = y0; py < y1; ++py)
                    for (int px = x0; px < x1; ++px)
                        sum += window.rgba[(static_cast<size_t>(py) * window.width + px) * 4 + k];
                out.rgba[(static_cast<size_t>(y) * 320 + x) * 4 + k] =
                    static_cast<unsigned char>(sum / ((x1 - x0) * (y1 - y0)));
            }
        }
    return out;
}

namespace {

uint32_t crc32Of(const Bytes& bytes, size_t from) {
    uint32_t crc = 0xffffffffu;
    for (size_t k = from; k < bytes.size(); ++k) {
        crc ^= bytes[k];
        // The subtraction gives all ones when the low bit is set and zero otherwise, so the
        // polynomial is applied without a branch.
        for (int bit = 0; bit < 8; ++bit) crc = (crc >> 1) ^ (0xedb88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

void putBigEndian(Bytes& out, uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<unsigned char>(value >> shift));
}

void putChunk(Bytes& out, const char* type, const Bytes& data) {
    putBigEndian(out, static_cast<uint32_t>(data.size()));
    // PNG checksums cover a chunk's type and data but not its length, hence the start is taken
    // after the length is written.
    size_t start = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), data.begin(), data.end());
    putBigEndian(out, crc32Of(out, start));
}

}  // namespace

Bytes pngHeaderOnly(uint32_t width, uint32_t height) {
    Bytes out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    Bytes header;
    putBigEndian(header, width);
    putBigEndian(header, height);
    header.insert(header.end(), {8, 6, 0, 0, 0});  // 8-bit RGBA, no interlace
    // Each chunk adds 12 bytes of length, type and checksum to its data, so the total is 8 + 25 +
    // 20 + 12 = 65.
    putChunk(out, "IHDR", header);
    putChunk(out, "IDAT", {0x78, 0x9c, 0x03, 0x00, 0x00, 0x00, 0x00, 0x01});  // no rows at all
    putChunk(out, "IEND", {});
    return out;
}
