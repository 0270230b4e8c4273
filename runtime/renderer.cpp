/*
 * Holds the one renderer that frames are drawn with and picks which kind it should be. The command
 * line's name comes first, then the environment's, then whether there is a GPU. The rest is
 * arithmetic on rectangles and pixels.
 */
#include "runtime/renderer.h"

#include <algorithm>
#include <utility>

namespace {
std::unique_ptr<Renderer>& current() {
    // Never destroyed: pictures kept for the run free their textures after static destructors.
    static auto* held = new std::unique_ptr<Renderer>;
    return *held;
}
}  // namespace

PixelRect PixelRect::joined(const PixelRect& o) const {
    // An empty rectangle still counts by its corners: (0, 0, 0, 0) joined with (5, 5, 9, 9) gives
    // (0, 0, 9, 9).
    return {std::min(x0, o.x0), std::min(y0, o.y0), std::max(x1, o.x1), std::max(y1, o.y1)};
}

PixelRect PixelRect::within(const PixelRect& o) const {
    // Without overlap the edges cross; test empty() before pixels(), since two negative sides
    // multiply to a positive count.
    return {std::max(x0, o.x0), std::max(y0, o.y0), std::min(x1, o.x1), std::min(y1, o.y1)};
}

Renderer& renderer() { return *current(); }
bool hasRenderer() { return current() != nullptr; }
void useRenderer(std::unique_ptr<Renderer> replacement) { current() = std::move(replacement); }

bool parseRendererName(const std::string& name, RendererKind& kind) {
    for (const DrawingPathName& path : drawingPaths) {
        if (name != path.name) continue;
        kind = path.kind;
        return true;
    }
    return false;
}

std::string drawingPathNames() {
    std::string names;
    for (size_t k = 0; k < std::size(drawingPaths); ++k) {
        if (k > 0) names += k + 1 == std::size(drawingPaths) ? " or " : ", ";
        names += std::string("\"") + drawingPaths[k].name + "\"";
    }
    return names;
}

RendererKind chooseRenderer(const RendererChoice& choice, std::string& note) {
    note.clear();
    RendererKind kind = RendererKind::Software;
    // An empty name matches no path, so a command line not given falls through.
    if (parseRendererName(choice.commandLine, kind)) return kind;
    if (!choice.environment.empty()) {
        if (parseRendererName(choice.environment, kind)) return kind;
        note = "VARNOK_RENDERER is \"" + choice.environment + "\", not " + drawingPathNames() + "; it is ignored";
    }
    return choice.gpu ? RendererKind::Gl : RendererKind::Software;
}

Pixels halved(const Pixels& p) {
    Pixels h;
    h.width = std::max(1, p.width / 2);
    h.height = std::max(1, p.height / 2);
    h.rgba.resize(static_cast<size_t>(h.width) * h.height * 4);
    auto at = [&p](int x, int y) {
        // The clamp serves a side of 1, where the second texel repeats the first. A side of 5
        // halves to 2 and its last texel is left out.
        return &p.rgba[(static_cast<size_t>(std::min(y, p.height - 1)) * p.width + std::min(x, p.width - 1)) * 4];
    };
    for (int y = 0; y < h.height; ++y)
        for (int x = 0; x < h.width; ++x)
            for (int k = 0; k < 4; ++k) {
                int sum = at(2 * x, 2 * y)[k] + at(2 * x + 1, 2 * y)[k] + at(2 * x, 2 * y + 1)[k] +
                          at(2 * x + 1, 2 * y + 1)[k];
                // Adding 2 rounds to nearest: a sum of 6 gives 2, and four times 255 still gives
                // 255.
                h.rgba[(static_cast<size_t>(y) * h.width + x) * 4 + k] = static_cast<unsigned char>((sum + 2) / 4);
            }
    return h;
}
