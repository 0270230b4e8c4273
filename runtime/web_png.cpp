// Pictures in the browser, decoded by the page as it unpacks them (runtime/web/pre.js:
// the browser inflates, the page unfilters), which spares the page libpng and zlib.
// The game's loop starts its passes once they are all decoded (Platform::ready).
#include <emscripten.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "runtime/png_io.h"
#include "runtime/web_files.h"

namespace {

// clang-format off
// The picture's size, or 0 when the page holds no decoded picture of that path.
EM_JS(int, decodedWidth, (const char* path), {
    const picture = Module.varnokPictures.get(UTF8ToString(path));
    return picture ? picture.width : 0;
});
EM_JS(void, copyDecoded, (const char* path, unsigned char* to), {
    HEAPU8.set(Module.varnokPictures.get(UTF8ToString(path)).rgba, to);
});
// clang-format on

// Reads the header's size; "" on success, else the reason.
std::string readHeader(const std::string& path, int& width, int& height) {
    FILE* file = std::fopen(assetFile(path).c_str(), "rb");
    if (!file) return std::strerror(errno);
    unsigned char head[24] = {};
    const size_t got = std::fread(head, 1, sizeof head, file);
    std::fclose(file);
    static const unsigned char signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    if (got < sizeof head || std::memcmp(head, signature, 8) != 0 || std::memcmp(head + 12, "IHDR", 4) != 0)
        return "not a PNG file";
    auto word = [&](int at) {
        return static_cast<unsigned>(head[at]) << 24 | head[at + 1] << 16 | head[at + 2] << 8 | head[at + 3];
    };
    const unsigned w = word(16), h = word(20);
    if (w == 0 || h == 0 || w > maxPictureSide || h > maxPictureSide)
        return "it is " + std::to_string(w) + "x" + std::to_string(h) + ", not a size the game takes";
    width = static_cast<int>(w);
    height = static_cast<int>(h);
    return "";
}

}  // namespace

std::string readPngSize(const std::string& path, int& width, int& height) { return readHeader(path, width, height); }

std::string decodePng(const std::string& path, Pixels& out) {
    int width = 0, height = 0;
    std::string reason = readHeader(path, width, height);
    if (!reason.empty()) return reason;
    const std::string file = assetFile(path);
    if (decodedWidth(file.c_str()) != width) return "the browser could not decode it";
    out.width = width;
    out.height = height;
    out.rgba.resize(static_cast<size_t>(width) * height * 4);
    copyDecoded(file.c_str(), out.rgba.data());
    return "";
}

std::string encodePng(const std::string&, const Pixels&) { return "pictures are not written in the browser"; }
