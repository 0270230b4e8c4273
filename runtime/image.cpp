#include "runtime/image.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "runtime/display.h"
#include "runtime/frame.h"
#include "runtime/png_io.h"
#include "runtime/renderer.h"

namespace {
uint64_t nextSerial = 1;
int currentSet = 1;
bool screenShrunk = false;
bool setNoted[4] = {};

// Every picture alive, so that a change of picture set reaches them all. Never
// destroyed: pictures kept for the run outlive static destructors.
std::vector<Image*>& liveImages() {
    static auto* images = new std::vector<Image*>;
    return *images;
}

// A whole folder of pictures may be missing from a set; say so once, not per picture.
void noteSetFallback(const std::string& fine, const std::string& why, const std::string& plain) {
    if (setNoted[currentSet]) return;
    setNoted[currentSet] = true;
    std::fprintf(stderr, "varnok: cannot use picture \"%s\": %s; such pictures come from \"%s\" and its folder\n",
                 fine.c_str(), why.c_str(), plain.c_str());
}

struct TexelRect {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;  // right and bottom edges excluded
    long area() const { return static_cast<long>(x1 - x0) * (y1 - y0); }
};

// The largest rectangle of texels with alpha 0: per row, the run of clear texels
// above each column is a histogram whose largest rectangle a stack finds.
TexelRect largestClearRect(const Pixels& p) {
    std::vector<int> height(static_cast<size_t>(p.width) + 1, 0);  // the last column stays 0, closing each row
    std::vector<int> open;
    TexelRect best;
    for (int y = 0; y < p.height; ++y) {
        const unsigned char* row = &p.rgba[static_cast<size_t>(y) * p.width * 4];
        for (int x = 0; x < p.width; ++x) height[x] = row[x * 4 + 3] == 0 ? height[x] + 1 : 0;
        open.clear();
        for (int x = 0; x <= p.width; ++x) {
            while (!open.empty() && height[open.back()] >= height[x]) {
                int h = height[open.back()];
                open.pop_back();
                TexelRect r{open.empty() ? 0 : open.back() + 1, y + 1 - h, x, y + 1};
                if (r.area() > best.area()) best = r;
            }
            open.push_back(x);
        }
    }
    return best;
}

// Texels this far from the clear middle may still be sampled into it: bilinear
// filtering and the mipmap levels of windows down to a quarter of the screen.
constexpr int holeMargin = 8;
}  // namespace

int nextPowerOfTwo(int n) {
    int m = n - 1;
    m |= m >> 1;
    m |= m >> 2;
    m |= m >> 4;
    m |= m >> 8;
    m |= m >> 16;
    return m + 1;
}

std::string picturePathInSet(const std::string& path, int n) {
    size_t slash = path.find('/');
    if (n == 1 || slash == std::string::npos) return path;
    return path.substr(0, slash + 1) + std::to_string(n) + "x/" + path.substr(slash + 1);
}

int pictureSet() { return currentSet; }

void usePictureSet(int n, bool shrunk) {
    if (n == currentSet && shrunk == screenShrunk) return;
    currentSet = n;
    screenShrunk = shrunk;
    reloadPictures();
}

void reloadPictures() {
    for (Image* image : liveImages()) image->load();
}

Image::Image(const char* file, bool smaller) : path(file), drawnSmaller(smaller) {
    load();
    liveImages().push_back(this);
}

std::unique_ptr<Image> loadOptionalImage(const char* path, bool drawnSmaller, std::string& why) {
    Pixels pixels;
    std::string reason = decodePng(path, pixels);
    if (reason.empty()) return std::make_unique<Image>(path, drawnSmaller);
    why = "cannot load picture \"" + std::string(path) + "\": " + reason;
    return nullptr;
}

Image::~Image() {
    std::vector<Image*>& images = liveImages();
    images.erase(std::find(images.begin(), images.end(), this));
    if (texture && hasRenderer()) renderer().freeTexture(texture);
}

void Image::load() {
    // The plain picture decides the size in logical pixels; a finer set's picture
    // must be exactly that many times larger.
    std::string reason = readPngSize(path, width, height);
    Pixels pixels;
    bool fine = false;
    if (reason.empty() && currentSet > 1) {
        std::string finePath = picturePathInSet(path, currentSet);
        // Its size is checked before it is decoded.
        int fineWidth = 0, fineHeight = 0;
        std::string why = readPngSize(finePath, fineWidth, fineHeight);
        if (why.empty() && (fineWidth != width * currentSet || fineHeight != height * currentSet))
            why = "it is " + std::to_string(fineWidth) + "x" + std::to_string(fineHeight) + ", not " +
                  std::to_string(width * currentSet) + "x" + std::to_string(height * currentSet);
        if (why.empty()) why = decodePng(finePath, pixels);
        fine = why.empty();
        if (!fine) noteSetFallback(finePath, why, path);
    }
    loadedFrom = fine ? picturePathInSet(path, currentSet) : path;
    if (reason.empty() && !fine) reason = decodePng(path, pixels);
    if (!reason.empty()) fatalError("cannot load picture \"" + path + "\": " + reason);
    serial = nextSerial++;

    findHole(pixels);
    findInk(pixels);
    // Mipmaps only for a picture drawn smaller than its texels: they cost a third
    // more memory, and GL on a software renderer compiles code for them.
    const int scale = width > 0 ? pixels.width / width : 1;
    if (texture) renderer().freeTexture(texture);
    texture =
        renderer().makeTexture(pixels, drawnSmaller || screenShrunk,
                               {holeLeft * scale, holeTop * scale, holeRight * scale, holeBottom * scale}, uMax, vMax);
}

void Image::findHole(const Pixels& pixels) {
    holeLeft = holeTop = holeRight = holeBottom = 0;
    if (width < 64 || height < 64) return;  // too small to be worth four quads
    const int scale = pixels.width / width;
    TexelRect clear = largestClearRect(pixels);
    // In whole logical pixels, so that the bands meet exactly.
    int left = (clear.x0 + holeMargin + scale - 1) / scale, right = (clear.x1 - holeMargin) / scale;
    int top = (clear.y0 + holeMargin + scale - 1) / scale, bottom = (clear.y1 - holeMargin) / scale;
    if (right <= left || bottom <= top) return;
    if (static_cast<long>(right - left) * (bottom - top) * 4 < static_cast<long>(width) * height) return;
    holeLeft = left, holeTop = top, holeRight = right, holeBottom = bottom;
}

void Image::findInk(const Pixels& pixels) {
    int first = pixels.width, last = -1;
    for (int y = 0; y < pixels.height; ++y) {
        const unsigned char* row = pixels.rgba.data() + static_cast<size_t>(y) * pixels.width * 4;
        for (int x = 0; x < first; ++x)
            if (row[x * 4 + 3]) first = x;
        for (int x = pixels.width - 1; x > last; --x)
            if (row[x * 4 + 3]) last = x;
    }
    const float scale = width > 0 ? static_cast<float>(pixels.width) / static_cast<float>(width) : 1;
    inkLeft = last < first ? 0 : static_cast<float>(first) / scale;
    inkRight = last < first ? 0 : static_cast<float>(last + 1) / scale;
}

// Binding is recorded with the quads; the texture is bound when the frame is drawn.
void Image::bind() const { setBoundTexture(texture, serial); }

void Image::draw(int x, int y) const { draw(static_cast<float>(x), static_cast<float>(y)); }

void Image::draw(float x, float y) const { draw(x, y, static_cast<float>(width), static_cast<float>(height)); }

void Image::draw(const vec2& pos, const vec2& size) const { draw(pos.x, pos.y, size.x, size.y); }

void Image::draw(float x, float y, float w, float h) const {
    bind();
    // Drawn smaller, filtering may reach further into the middle than the margin.
    const bool notSmaller = w >= static_cast<float>(width) && h >= static_cast<float>(height);
    if (!notSmaller || holeRight <= holeLeft) {
        recordQuad(x, y, w, h, 0, 0, uMax, vMax);
        return;
    }
    // Bands above, left, right and below the clear middle; a texel of alpha 0 blends
    // to nothing, so skipping the middle changes no pixel.
    const float sx = w / static_cast<float>(width), sy = h / static_cast<float>(height);
    auto band = [&](int left, int top, int right, int bottom) {
        if (right <= left || bottom <= top) return;
        const float x0 = x + static_cast<float>(left) * sx, y0 = y + static_cast<float>(top) * sy;
        recordQuad(x0, y0, x + static_cast<float>(right) * sx - x0, y + static_cast<float>(bottom) * sy - y0,
                   uMax * static_cast<float>(left) / static_cast<float>(width),
                   vMax * static_cast<float>(top) / static_cast<float>(height),
                   uMax * static_cast<float>(right) / static_cast<float>(width),
                   vMax * static_cast<float>(bottom) / static_cast<float>(height));
    };
    band(0, 0, width, holeTop);
    band(0, holeTop, holeLeft, holeBottom);
    band(holeRight, holeTop, width, holeBottom);
    band(0, holeBottom, width, height);
}
