#include "runtime/soft_renderer.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <unordered_map>
#include <utility>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace {

uint32_t pack(const unsigned char* rgba) {
    return static_cast<uint32_t>(rgba[3]) << 24 | static_cast<uint32_t>(rgba[0]) << 16 |
           static_cast<uint32_t>(rgba[1]) << 8 | rgba[2];
}

// a * b / 255, rounded.
inline uint32_t scale255(uint32_t t) {
    t += 128;
    return (t + (t >> 8)) >> 8;
}

// Non-premultiplied source over the target, as glBlendFunc(SRC_ALPHA, ONE_MINUS_SRC_ALPHA),
// one pixel. The alpha byte written is 0, or the target's where the source is clear.
inline void blendPixel(uint32_t& to, uint32_t s) {
    const uint32_t a = s >> 24;
    if (a == 255) {
        to = s & 0xffffff;
    } else if (a != 0) {
        const uint32_t d = to, b = 255 - a;
        const uint32_t r = scale255(((s >> 16) & 255) * a + ((d >> 16) & 255) * b);
        const uint32_t g = scale255(((s >> 8) & 255) * a + ((d >> 8) & 255) * b);
        const uint32_t bl = scale255((s & 255) * a + (d & 255) * b);
        to = r << 16 | g << 8 | bl;
    }
}

// The same over a row. Most of a frame's pixels come from runs that are wholly opaque
// (copied) or wholly clear (skipped), so four pixels are classed at a time; mixed ones
// are blended in 16-bit lanes with the same rounding, so the pixels are the same.
void blendRow(uint32_t* to, const uint32_t* from, int n) {
    int k = 0;
#ifdef __SSE2__
    const __m128i zero = _mm_setzero_si128(), opaqueAlpha = _mm_set1_epi32(255);
    const __m128i colour = _mm_set1_epi32(0x00ffffff), half = _mm_set1_epi16(128), full = _mm_set1_epi16(255);
    // s * a + d * (255 - a), rounded / 255, in each of eight 16-bit lanes (two pixels).
    auto mix = [&](__m128i s, __m128i d) {
        const __m128i a = _mm_shufflehi_epi16(_mm_shufflelo_epi16(s, 0xff), 0xff);
        __m128i t = _mm_add_epi16(_mm_mullo_epi16(s, a), _mm_mullo_epi16(d, _mm_sub_epi16(full, a)));
        t = _mm_add_epi16(t, half);
        return _mm_srli_epi16(_mm_add_epi16(t, _mm_srli_epi16(t, 8)), 8);
    };
    for (; k + 4 <= n; k += 4) {
        const __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + k));
        const __m128i alpha = _mm_srli_epi32(s, 24);
        const int opaque = _mm_movemask_ps(_mm_castsi128_ps(_mm_cmpeq_epi32(alpha, opaqueAlpha)));
        auto* out = reinterpret_cast<__m128i*>(to + k);
        if (opaque == 15) {
            _mm_storeu_si128(out, _mm_and_si128(s, colour));
            continue;
        }
        const __m128i clear = _mm_cmpeq_epi32(alpha, zero);
        if (_mm_movemask_ps(_mm_castsi128_ps(clear)) == 15) continue;
        const __m128i d = _mm_loadu_si128(out);
        const __m128i mixed = _mm_packus_epi16(mix(_mm_unpacklo_epi8(s, zero), _mm_unpacklo_epi8(d, zero)),
                                               mix(_mm_unpackhi_epi8(s, zero), _mm_unpackhi_epi8(d, zero)));
        // The colour as mixed (exact at alpha 0 and 255 too); the alpha byte as one pixel's.
        _mm_storeu_si128(out,
                         _mm_or_si128(_mm_and_si128(mixed, colour), _mm_and_si128(d, _mm_andnot_si128(colour, clear))));
    }
#endif
    for (; k < n; ++k) blendPixel(to[k], from[k]);
}

// Opaque texels over the target: their colours, with the alpha byte a blend leaves.
void copyColours(uint32_t* to, const uint32_t* from, int n) {
    int k = 0;
#ifdef __SSE2__
    const __m128i colour = _mm_set1_epi32(0x00ffffff);
    for (; k + 4 <= n; k += 4)
        _mm_storeu_si128(reinterpret_cast<__m128i*>(to + k),
                         _mm_and_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(from + k)), colour));
#endif
    for (; k < n; ++k) to[k] = from[k] & 0xffffff;
}

// A picture's texels, less a middle of one colour that is not kept: a frame or a
// shutter is mostly its see-through middle, and the victory's dimmer is one colour
// throughout, which at a fine picture set costs megabytes each.
struct Level {
    int width = 0, height = 0;
    std::vector<uint32_t> texels;  // 0xAARRGGBB, not premultiplied; the hole's rows without it
    PixelRect hole;                // texels not kept, all holeColour; empty for none
    uint32_t holeColour = 0;       // transparent black for a clear middle

    // Each row as runs of one kind, so that drawing copies opaque runs, skips clear
    // ones without reading them and blends only the rest (found by findRuns).
    enum Kind : uint8_t { Clear, Opaque, Mixed, HoleColour };
    struct Run {
        int x0, x1;
        Kind kind;
    };
    std::vector<Run> runs{};
    std::vector<uint32_t> firstRun{};  // row y's runs are runs[firstRun[y]] up to runs[firstRun[y + 1]]

    bool rowCrossesHole(int y) const { return !hole.empty() && y >= hole.y0 && y < hole.y1; }
    const uint32_t* row(int y) const {
        if (hole.empty() || y < hole.y0) return texels.data() + static_cast<size_t>(y) * width;
        const size_t above = static_cast<size_t>(hole.y0) * width;
        const size_t narrow = static_cast<size_t>(width - (hole.x1 - hole.x0));
        if (y < hole.y1) return texels.data() + above + static_cast<size_t>(y - hole.y0) * narrow;
        return texels.data() + above + static_cast<size_t>(hole.y1 - hole.y0) * narrow +
               static_cast<size_t>(y - hole.y1) * width;
    }
    // Texel x of row y, outside the hole.
    const uint32_t* texel(int y, int x) const {
        return row(y) + (rowCrossesHole(y) && x >= hole.x1 ? x - (hole.x1 - hole.x0) : x);
    }

    void findRuns() {
        // Opaque or clear runs shorter than this are blended with their neighbours:
        // a run costs more than blending a few pixels.
        const int shortest = 8;
        runs.clear();
        firstRun.assign(static_cast<size_t>(height) + 1, 0);
        for (int y = 0; y < height; ++y) {
            firstRun[static_cast<size_t>(y)] = static_cast<uint32_t>(runs.size());
            const size_t rowStart = runs.size();
            auto add = [&](int x0, int x1, Kind kind) {
                if (kind != HoleColour && x1 - x0 < shortest) kind = Mixed;
                if (runs.size() > rowStart && runs.back().kind == kind && kind != HoleColour) {
                    runs.back().x1 = x1;
                } else {
                    runs.push_back({x0, x1, kind});
                }
            };
            auto scan = [&](int x0, int x1) {
                const uint32_t* line = x0 < x1 ? texel(y, x0) : nullptr;
                int start = x0;
                Kind kind = Mixed;
                for (int x = x0; x < x1; ++x) {
                    const uint32_t a = line[x - x0] >> 24;
                    const Kind k = a == 0 ? Clear : a == 255 ? Opaque : Mixed;
                    if (x > start && k != kind) add(start, x, kind), start = x;
                    kind = k;
                }
                if (start < x1) add(start, x1, kind);
            };
            if (!rowCrossesHole(y)) {
                scan(0, width);
                continue;
            }
            scan(0, hole.x0);
            const Kind inside = holeColour >> 24 == 0 ? Clear : HoleColour;
            if (inside == Clear) {
                runs.push_back({hole.x0, hole.x1, Clear});  // a clear middle is skipped however narrow
            } else {
                add(hole.x0, hole.x1, inside);
            }
            scan(hole.x1, width);
        }
        firstRun[static_cast<size_t>(height)] = static_cast<uint32_t>(runs.size());
    }

    // Row y with the hole's texels put back, into `out` (width texels).
    void wholeRow(int y, uint32_t* out) const {
        const uint32_t* from = row(y);
        if (!rowCrossesHole(y)) {
            std::copy_n(from, width, out);
            return;
        }
        std::copy_n(from, hole.x0, out);
        std::fill(out + hole.x0, out + hole.x1, holeColour);
        std::copy(from + hole.x0, from + width - (hole.x1 - hole.x0), out + hole.x1);
    }
};

// A level of `p` without the texels of `clear` (all clear), or, with `oneColour`, none
// at all where every texel is the same.
Level levelOf(const Pixels& p, const PixelRect& clear, bool oneColour = false) {
    Level level{p.width, p.height, {}, clear.within({0, 0, p.width, p.height})};
    if (level.hole.empty()) level.hole = {};
    if (oneColour && !p.rgba.empty()) {
        const uint32_t first = pack(p.rgba.data());
        bool same = true;
        for (size_t k = 0; same && k < p.rgba.size(); k += 4) same = pack(&p.rgba[k]) == first;
        if (same) {
            Level one{p.width, p.height, {}, {0, 0, p.width, p.height}, first};
            one.findRuns();
            return one;
        }
    }
    const long kept = static_cast<long>(p.width) * p.height - level.hole.pixels();
    level.texels.resize(static_cast<size_t>(kept));
    uint32_t* to = level.texels.data();
    for (int y = 0; y < p.height; ++y) {
        const unsigned char* from = &p.rgba[static_cast<size_t>(y) * p.width * 4];
        for (int x = 0; x < p.width; ++x)
            if (!level.rowCrossesHole(y) || x < level.hole.x0 || x >= level.hole.x1) *to++ = pack(&from[x * 4]);
    }
    level.findRuns();
    return level;
}

// Where a column (or row) of a picture scaled to `size` samples `level` of `texels`:
// the two texels and the second one's weight in 256ths, wrapping round the edges as
// the GL's default texture wrap does.
struct Tap {
    int first = 0, second = 0, weight = 0;
};
Tap tapFor(int at, int size, int texels) {
    const double s = (at + 0.5) * texels / size - 0.5;
    const double whole = std::floor(s);
    Tap tap;
    tap.weight = static_cast<int>(std::lround((s - whole) * 256));
    int i = static_cast<int>(whole);
    if (tap.weight == 256) ++i, tap.weight = 0;
    tap.first = ((i % texels) + texels) % texels;
    tap.second = (tap.first + 1) % texels;
    return tap;
}

// a and b mixed, b weighing w/256; two channels at a time.
inline uint32_t lerp(uint32_t a, uint32_t b, uint32_t w) {
    const uint32_t v = 256 - w;
    const uint32_t rb = ((a & 0x00ff00ff) * v + (b & 0x00ff00ff) * w + 0x00800080) >> 8 & 0x00ff00ff;
    const uint32_t ag = (((a >> 8) & 0x00ff00ff) * v + ((b >> 8) & 0x00ff00ff) * w + 0x00800080) >> 8 & 0x00ff00ff;
    return rb | ag << 8;
}

class Picture {
public:
    // A middle is left out only without mipmaps: the texels' colours, clear as they
    // are, go into the means of the smaller levels.
    Picture(const Pixels& pixels, bool mipmaps, const PixelRect& clear) : mipmaps(mipmaps) {
        levels.reserve(16);  // references to level 0 outlive the making of others
        levels.push_back(mipmaps ? levelOf(pixels, {}) : levelOf(pixels, clear, true));
    }

    const Level& plain() const { return levels[0]; }

    // The picture at width x height, filtered as the GL filters it: bilinear, from the
    // mipmap level it would pick for a picture drawn smaller.
    const Level& sampledFrom(int width, int height) {
        int level = 0;
        if (mipmaps) {
            // The level GL_LINEAR_MIPMAP_NEAREST picks with a bias of -0.5.
            const double texelsPerPixel =
                std::max(static_cast<double>(plain().width) / width, static_cast<double>(plain().height) / height);
            const double lambda = std::log2(texelsPerPixel) - 0.5;
            if (lambda > 0.5) level = static_cast<int>(std::ceil(lambda + 0.5)) - 1;
        }
        while (static_cast<int>(levels.size()) <= level && (levels.back().width > 1 || levels.back().height > 1)) {
            Pixels p;
            p.width = levels.back().width;
            p.height = levels.back().height;
            p.rgba.resize(levels.back().texels.size() * 4);
            for (size_t k = 0; k < levels.back().texels.size(); ++k) {
                const uint32_t t = levels.back().texels[k];
                p.rgba[k * 4] = static_cast<unsigned char>(t >> 16),
                           p.rgba[k * 4 + 1] = static_cast<unsigned char>(t >> 8);
                p.rgba[k * 4 + 2] = static_cast<unsigned char>(t),
                               p.rgba[k * 4 + 3] = static_cast<unsigned char>(t >> 24);
            }
            levels.push_back(levelOf(halved(p), {}));
        }
        return levels[std::min<size_t>(level, levels.size() - 1)];
    }

    // Columns x0..x1 of row y of the picture scaled to width x height.
    void sampleRow(int width, int height, int y, int x0, int x1, uint32_t* out) {
        const Level& from = sampledFrom(width, height);
        const Tap row = tapFor(y, height, from.height);
        const uint32_t* top = wholeRow(from, row.first, nullptr);
        const uint32_t* bottom = wholeRow(from, row.second, top);
        const uint32_t rowWeight = static_cast<uint32_t>(row.weight);
        // Where each column samples, in 65536ths of a texel: (x + 0.5) * texels / size - 0.5.
        const int64_t step = (static_cast<int64_t>(from.width) << 16) / width;
        int64_t at = ((static_cast<int64_t>(2 * x0 + 1) * from.width << 16) / (2 * width)) - 32768;
        for (int x = x0; x < x1; ++x, at += step) {
            int first = static_cast<int>(at >> 16);  // rounds down on both sides of 0
            const uint32_t weight = static_cast<uint32_t>((at >> 8) & 255);
            if (first < 0) first += from.width;
            if (first >= from.width) first -= from.width;
            const int second = first + 1 == from.width ? 0 : first + 1;
            out[x - x0] =
                lerp(lerp(top[first], top[second], weight), lerp(bottom[first], bottom[second], weight), rowWeight);
        }
    }

    // The picture at width x height, resampled once when the size was asked for in
    // an earlier frame too; null for a size new in frame `frame`, which is sampled as
    // drawn instead (a zoom asks for a new size every frame).
    const Level* scaled(int width, int height, unsigned frame) {
        for (Level& s : copies)
            if (s.width == width && s.height == height) return &s;
        if (askedWidth != width || askedHeight != height || askedFrame == frame) {
            if (askedWidth != width || askedHeight != height) askedFrame = frame;
            askedWidth = width, askedHeight = height;
            return nullptr;
        }
        const Level& from = levels[0];
        if (from.texels.empty()) {
            // One colour resampled is that colour.
            copies.push_back(Level{width, height, {}, {0, 0, width, height}, from.holeColour});
        } else {
            copies.push_back(Level{width, height, std::vector<uint32_t>(static_cast<size_t>(width) * height), {}});
        }
        if (copies.size() == 3) copies.erase(copies.begin());
        Level& copy = copies.back();
        for (int y = 0; y < height && !copy.texels.empty(); ++y)
            sampleRow(width, height, y, 0, width, &copy.texels[static_cast<size_t>(y) * width]);
        copy.findRuns();
        return &copy;
    }

private:
    bool mipmaps;
    std::vector<Level> levels;  // level 0 and the mipmap levels made so far
    // Two rows of level 0 across its hole, put back whole for sampling; which rows.
    std::vector<uint32_t> rowCopies[2];
    int rowCopied[2] = {-1, -1};
    std::vector<Level> copies;  // the last two sizes resampled, oldest first
    int askedWidth = 0, askedHeight = 0;
    unsigned askedFrame = 0;

    // Row y of `from` in full. A row across the hole is put back in one of two copies,
    // kept while the next rows sampled (a zoom's) still read it, never in the one
    // holding `keep`.
    const uint32_t* wholeRow(const Level& from, int y, const uint32_t* keep) {
        if (!from.rowCrossesHole(y)) return from.row(y);
        for (int k = 0; k < 2; ++k)
            if (rowCopied[k] == y) return rowCopies[k].data();
        const int slot = keep && keep == rowCopies[0].data() ? 1 : 0;
        rowCopies[slot].resize(static_cast<size_t>(from.width));
        from.wholeRow(y, rowCopies[slot].data());
        rowCopied[slot] = y;
        return rowCopies[slot].data();
    }
};

class SoftRenderer : public Renderer {
public:
    explicit SoftRenderer(SoftWindow w) : window(std::move(w)) {}

    const char* name() const override { return "software"; }

    uint32_t makeTexture(const Pixels& pixels, bool mipmaps, const PixelRect& clear, float& uMax,
                         float& vMax) override {
        uMax = vMax = 1;
        pictures.emplace(nextTexture, Picture(pixels, mipmaps, clear));
        return nextTexture++;
    }

    void freeTexture(uint32_t texture) override { pictures.erase(texture); }

    void setDrawingArea(int width, int height, const Letterbox& box, const unsigned char margin[3]) override {
        target = window.target();
        windowWidth = std::min(width, target.width);
        windowHeight = std::min(height, target.height);
        // Pixels the window does not have (a size it has not reached yet) are not drawn.
        area = box;
        area.width = std::clamp(std::min(area.width, windowWidth - area.x), 0, area.width);
        area.height = std::clamp(std::min(area.height, windowHeight - area.y), 0, area.height);
        marginColour = static_cast<uint32_t>(margin[0]) << 16 | static_cast<uint32_t>(margin[1]) << 8 | margin[2];
        clipRect = {0, 0, area.width, area.height};
        marginsPainted = false;
        forgetSnapshot();
    }

    bool keepsFrames() const override { return true; }

    void begin(bool inParts) override {
        if (!inParts) paintMargins();
    }
    void end() override {}
    void frameDone() override {
        marginsPainted = false;
        ++frameNumber;
    }

    void clip(const PixelRect& r) override { clipRect = r.within({0, 0, area.width, area.height}); }

    void clear() override {
        for (int y = clipRect.y0; y < clipRect.y1; ++y)
            std::fill_n(row(y) + clipRect.x0, clipRect.x1 - clipRect.x0, 0u);
    }

    void draw(const Quad& q) override {
        auto found = pictures.find(q.texture);
        if (found == pictures.end() || clipRect.empty()) return;
        Picture& picture = found->second;
        const Level& plain = picture.plain();
        const float sx = static_cast<float>(area.width) / static_cast<float>(screenWidth);
        const float sy = static_cast<float>(area.height) / static_cast<float>(screenHeight);
        // The quad in the area's pixels and the part of the picture on it, in texels.
        float x0 = q.x * sx, x1 = (q.x + q.w) * sx, y0 = q.y * sy, y1 = (q.y + q.h) * sy;
        float u0 = q.u0 * static_cast<float>(plain.width), u1 = q.u1 * static_cast<float>(plain.width);
        float v0 = q.v0 * static_cast<float>(plain.height), v1 = q.v1 * static_cast<float>(plain.height);
        if (x1 < x0) std::swap(x0, x1), std::swap(u0, u1);
        if (y1 < y0) std::swap(y0, y1), std::swap(v0, v1);
        if (u1 <= u0 || v1 <= v0) return;
        // The whole picture at the quad's scale, and where its top-left corner lands.
        const double kx = (x1 - x0) / (u1 - u0), ky = (y1 - y0) / (v1 - v0);
        const int width = std::max(1, static_cast<int>(std::lround(plain.width * kx)));
        const int height = std::max(1, static_cast<int>(std::lround(plain.height * ky)));
        const int left = pixelAt(x0 - u0 * kx), top = pixelAt(y0 - v0 * ky);
        // The pixels whose centres the quad covers, as the GL's rasteriser decides.
        PixelRect on{pixelAt(x0), pixelAt(y0), pixelAt(x1), pixelAt(y1)};
        on = on.within(clipRect).within({left, top, left + width, top + height});
        if (on.empty()) return;
        const bool asIs = width == plain.width && height == plain.height;
        const Level* source = asIs ? &plain : picture.scaled(width, height, frameNumber);
        const int n = on.x1 - on.x0;
        for (int y = on.y0; y < on.y1; ++y) {
            if (source) {
                blendSpan(*source, y - top, on.x0 - left, on.x1 - left, row(y) + on.x0);
                continue;
            }
            sampled.resize(static_cast<size_t>(n));
            picture.sampleRow(width, height, y - top, on.x0 - left, on.x1 - left, sampled.data());
            blendRow(row(y) + on.x0, sampled.data(), n);
        }
    }

    void takeSnapshot() override {
        snapshot.resize(static_cast<size_t>(area.width) * area.height);
        for (int y = 0; y < area.height; ++y)
            std::copy_n(row(y), area.width, &snapshot[static_cast<size_t>(y) * area.width]);
    }

    void drawSnapshot() override {
        if (snapshot.empty()) return;
        for (int y = clipRect.y0; y < clipRect.y1; ++y)
            std::copy_n(&snapshot[static_cast<size_t>(y) * area.width + clipRect.x0], clipRect.x1 - clipRect.x0,
                        row(y) + clipRect.x0);
    }

    void forgetSnapshot() override { std::vector<uint32_t>().swap(snapshot); }

    void finish() override {}

    Pixels readBack() override {
        Pixels out;
        out.width = windowWidth;
        out.height = windowHeight;
        out.rgba.resize(static_cast<size_t>(windowWidth) * windowHeight * 4);
        unsigned char* to = out.rgba.data();
        for (int y = 0; y < windowHeight; ++y)
            for (int x = 0; x < windowWidth; ++x, to += 4) {
                const uint32_t p = target.pixels[static_cast<size_t>(y) * target.pitch + x];
                to[0] = static_cast<unsigned char>(p >> 16), to[1] = static_cast<unsigned char>(p >> 8);
                to[2] = static_cast<unsigned char>(p), to[3] = 255;
            }
        return out;
    }

    void show(const std::vector<WindowRect>& parts) override { window.show(parts); }

    bool showsInParts() const override { return true; }

private:
    SoftWindow window;
    SoftTarget target;
    int windowWidth = 0, windowHeight = 0;
    Letterbox area;
    uint32_t marginColour = 0;
    bool marginsPainted = false;
    PixelRect clipRect;
    std::unordered_map<uint32_t, Picture> pictures;
    uint32_t nextTexture = 1;
    unsigned frameNumber = 1;
    std::vector<uint32_t> snapshot;  // the area's pixels, rows top first
    std::vector<uint32_t> sampled;   // one row of a picture sampled as drawn

    // Texels x0..x1 of row y over `to`, run by run.
    static void blendSpan(const Level& from, int y, int x0, int x1, uint32_t* to) {
        const Level::Run* run = from.runs.data() + from.firstRun[static_cast<size_t>(y)];
        const Level::Run* end = from.runs.data() + from.firstRun[static_cast<size_t>(y) + 1];
        for (; run != end && run->x1 <= x0; ++run) {
        }
        for (; run != end && run->x0 < x1; ++run) {
            const int a = std::max(x0, run->x0), b = std::min(x1, run->x1);
            uint32_t* out = to + (a - x0);
            switch (run->kind) {
                case Level::Clear: break;
                case Level::Opaque: copyColours(out, from.texel(y, a), b - a); break;
                case Level::Mixed: blendRow(out, from.texel(y, a), b - a); break;
                case Level::HoleColour: blendColour(out, from.holeColour, b - a); break;
            }
        }
    }

    static void blendColour(uint32_t* to, uint32_t colour, int n) {
        uint32_t run[64];
        std::fill_n(run, 64, colour);
        for (int done = 0; done < n; done += 64) blendRow(to + done, run, std::min(64, n - done));
    }

    // The first pixel whose centre lies at or after `edge`.
    static int pixelAt(double edge) { return static_cast<int>(std::ceil(edge - 0.5)); }

    // Row y of the logical screen's area.
    uint32_t* row(int y) { return target.pixels + static_cast<size_t>(area.y + y) * target.pitch + area.x; }

    void paintMargins() {
        if (marginsPainted) return;
        marginsPainted = true;
        for (int y = 0; y < windowHeight; ++y) {
            uint32_t* line = target.pixels + static_cast<size_t>(y) * target.pitch;
            if (y < area.y || y >= area.y + area.height) {
                std::fill_n(line, windowWidth, marginColour);
            } else {
                std::fill_n(line, area.x, marginColour);
                std::fill_n(line + area.x + area.width, windowWidth - area.x - area.width, marginColour);
            }
        }
    }
};

}  // namespace

std::unique_ptr<Renderer> makeSoftRenderer(SoftWindow window) {
    return std::make_unique<SoftRenderer>(std::move(window));
}
