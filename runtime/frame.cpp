#include "runtime/frame.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <vector>

#include "runtime/display.h"
#include "runtime/image.h"
#include "runtime/renderer.h"

namespace {

struct Command {
    bool clear = false;
    uint32_t texture = 0;
    uint64_t serial = 0;
    float x = 0, y = 0, w = 0, h = 0;
    float u0 = 0, v0 = 0, u1 = 0, v1 = 0;  // the texture's part drawn
    bool operator==(const Command&) const = default;
};

// A run of commands is worth a snapshot when it covers three window-sized layers,
// and worth a new one when it adds a whole layer to the snapshot it starts with:
// small changes from frame to frame (a letter that happens to stand still) are not.
constexpr float layersWorthASnapshot = 3, layersWorthANewOne = 1;

float windowArea() { return static_cast<float>(screenWidth) * static_cast<float>(screenHeight); }

std::vector<Command> pending;  // recorded, not yet sent to the renderer
std::vector<Command> issued;   // sent to the renderer during this frame (read back early)
std::vector<Command> shown;    // the frame presented last
uint32_t boundTexture = 0;
uint64_t boundSerial = 0;

// The frame after a run of commands that frames keep repeating (the dimmed board
// under the victory's moving letters), so the run is copied, not drawn again.
std::vector<Command> snapshotRun;

// The window and where the logical screen lies in it.
int windowWidth = 0, windowHeight = 0;
Letterbox area;
bool drawing = false;  // commands of this frame went to the target since it was shown

// Where the renderer keeps the last frame (an off-screen canvas, a back buffer
// that is not swapped, the window's own pixels), a frame is drawn again only
// where it differs from the last one (a moving line, a letter). Otherwise frames
// are drawn whole.
bool targetHoldsShown = false;  // the target holds the frame shown

bool redrawnInParts = false;  // the frame being drawn: only where `dirty` says
std::vector<WindowRect> changedParts;

PixelRect wholeArea() { return {0, 0, area.width, area.height}; }

// The pixels a command may touch: its quad widened to whole pixels and one more,
// whatever the rasteriser's rounding.
PixelRect pixelsOf(const Command& c) {
    if (c.clear) return wholeArea();
    const float sx = static_cast<float>(area.width) / static_cast<float>(screenWidth);
    const float sy = static_cast<float>(area.height) / static_cast<float>(screenHeight);
    auto edge = [](float a, float scale, bool low) {
        float at = a * scale;
        return static_cast<int>(low ? std::floor(at) - 1 : std::ceil(at) + 1);
    };
    PixelRect r{edge(std::min(c.x, c.x + c.w), sx, true), edge(std::min(c.y, c.y + c.h), sy, true),
                edge(std::max(c.x, c.x + c.w), sx, false), edge(std::max(c.y, c.y + c.h), sy, false)};
    r.x0 = std::max(r.x0, 0), r.y0 = std::max(r.y0, 0);
    r.x1 = std::min(r.x1, area.width), r.y1 = std::min(r.y1, area.height);
    return r;
}

// Where a frame differs from the canvas, as a few rectangles: overlapping ones are
// joined, and past a handful they become their bounding box.
constexpr size_t dirtyRectLimit = 8;
std::vector<PixelRect> dirty;

void markDirty(PixelRect r) {
    if (r.empty()) return;
    for (size_t k = 0; k < dirty.size();) {
        if (dirty[k].meets(r)) {
            r = r.joined(dirty[k]);
            dirty.erase(dirty.begin() + static_cast<long>(k));
            k = 0;
        } else {
            ++k;
        }
    }
    dirty.push_back(r);
    if (dirty.size() <= dirtyRectLimit) return;
    PixelRect all = dirty[0];
    for (const PixelRect& d : dirty) all = all.joined(d);
    dirty.assign(1, all);
}

size_t commonRun(const std::vector<Command>& a, const std::vector<Command>& b) {
    size_t n = 0;
    while (n < a.size() && n < b.size() && a[n] == b[n]) ++n;
    return n;
}

// The first of the next `lookahead` commands of `in` from `from` that equals `c`,
// as a distance; 0 for none.
constexpr size_t lookahead = 4;
size_t distanceTo(const Command& c, const std::vector<Command>& in, size_t from) {
    for (size_t d = 1; d <= lookahead && from + d < in.size(); ++d)
        if (in[from + d] == c) return d;
    return 0;
}

// Pairs the commands of the two frames that are equal, in order (a few commands
// that come or go are stepped over), and marks where the others draw. A pixel that
// no unpaired command touches is drawn by the same commands in the same order in
// both frames, so it keeps its colour.
void findDifferences(const std::vector<Command>& frame, const std::vector<Command>& previous) {
    dirty.clear();
    size_t i = 0, j = 0;
    while (i < frame.size() && j < previous.size()) {
        if (frame[i] == previous[j]) {
            ++i, ++j;
            continue;
        }
        size_t added = distanceTo(previous[j], frame, i), gone = distanceTo(frame[i], previous, j);
        if (added && (!gone || added <= gone)) {
            for (size_t end = i + added; i < end; ++i) markDirty(pixelsOf(frame[i]));
        } else if (gone) {
            for (size_t end = j + gone; j < end; ++j) markDirty(pixelsOf(previous[j]));
        } else {
            markDirty(pixelsOf(frame[i++]));
            markDirty(pixelsOf(previous[j++]));
        }
    }
    for (; i < frame.size(); ++i) markDirty(pixelsOf(frame[i]));
    for (; j < previous.size(); ++j) markDirty(pixelsOf(previous[j]));
}

void forgetSnapshot() {
    if (hasRenderer()) renderer().forgetSnapshot();
    snapshotRun.clear();
}

// Before a frame's first command.
void beginDrawing() {
    if (drawing) return;
    drawing = true;
    renderer().begin(redrawnInParts);
    renderer().clip(wholeArea());
}

// A rectangle of the logical screen in the window's pixels.
WindowRect inWindow(const PixelRect& r) { return {area.x + r.x0, area.y + r.y0, r.x1 - r.x0, r.y1 - r.y0}; }

// After a frame's commands.
void endDrawing() {
    if (!drawing) return;
    drawing = false;
    renderer().end();
}

void issue(const Command& c) {
    beginDrawing();
    if (c.clear) renderer().clear();
    else renderer().draw(Quad{c.texture, c.x, c.y, c.w, c.h, c.u0, c.v0, c.u1, c.v1});
}

float coveredArea(const std::vector<Command>& frame, size_t from, size_t to) {
    float covered = 0;
    for (size_t k = from; k < to; ++k) covered += frame[k].clear ? windowArea() : frame[k].w * frame[k].h;
    return covered;
}

void takeSnapshot(const std::vector<Command>& frame, size_t run) {
    renderer().takeSnapshot();
    snapshotRun.assign(frame.begin(), frame.begin() + static_cast<long>(run));
}

void drawSnapshot() { renderer().drawSnapshot(); }

bool startsWithSnapshotRun(const std::vector<Command>& frame) {
    return !snapshotRun.empty() && commonRun(frame, snapshotRun) == snapshotRun.size();
}

// Draws a whole frame, starting from the snapshot where the frame begins with its
// run, and taking a new snapshot where the frame repeats a long run of the last one.
void issueFrame(const std::vector<Command>& frame, const std::vector<Command>& previous) {
    beginDrawing();
    size_t start = 0;
    if (startsWithSnapshotRun(frame)) {
        drawSnapshot();
        start = snapshotRun.size();
    }
    size_t run = commonRun(frame, previous);
    bool startsAfresh = !frame.empty() && frame[0].clear;
    float layers = coveredArea(frame, start, run) / windowArea();
    bool worth = layers >= (start == 0 ? layersWorthASnapshot : layersWorthANewOne);
    if (startsAfresh && run > start && worth) {
        for (size_t k = start; k < run; ++k) issue(frame[k]);
        takeSnapshot(frame, run);
        start = run;
    }
    for (size_t k = start; k < frame.size(); ++k) issue(frame[k]);
}

// Redraws only where the frame differs from the one the canvas holds, when that is
// under half the screen; returns false when the frame is better drawn whole.
bool redrawDifferences(const std::vector<Command>& frame, const std::vector<Command>& previous) {
    if (!renderer().keepsFrames() || !targetHoldsShown) return false;
    findDifferences(frame, previous);
    long changed = 0;
    for (const PixelRect& d : dirty) changed += d.pixels();
    if (changed * 2 > wholeArea().pixels()) return false;
    redrawnInParts = true;
    // Where the frame starts with the kept copy's run, the copy stands in for it.
    bool fromSnapshot = startsWithSnapshotRun(frame);
    size_t start = fromSnapshot ? snapshotRun.size() : 0;
    for (const PixelRect& d : dirty) {
        beginDrawing();
        renderer().clip(d);
        if (fromSnapshot) drawSnapshot();
        for (size_t k = start; k < frame.size(); ++k)
            if (pixelsOf(frame[k]).meets(d)) issue(frame[k]);
    }
    return true;
}

}  // namespace

void recordClear() { pending.push_back(Command{true}); }

void recordQuad(float x, float y, float w, float h, float u0, float v0, float u1, float v1) {
    pending.push_back(Command{false, boundTexture, boundSerial, x, y, w, h, u0, v0, u1, v1});
}

void setBoundTexture(uint32_t texture, uint64_t serial) {
    boundTexture = texture;
    boundSerial = serial;
}

void flushRecordedDrawing() {
    if (pending.empty()) return;  // nothing begun: the back buffer holds the last frame
    for (const Command& c : pending) issue(c);
    endDrawing();
    issued.insert(issued.end(), pending.begin(), pending.end());
    pending.clear();
}

bool submitFrame() {
    // A loop run without a window (the tests of its rules) shows nothing.
    if (!hasRenderer()) {
        pending.clear();
        return false;
    }
    // Only tests read a frame back before it is done; what they flushed is part of it.
    size_t alreadyIssued = issued.size();
    if (alreadyIssued) {
        issued.insert(issued.end(), pending.begin(), pending.end());
        pending.swap(issued);
        issued.clear();
    }
    bool changed = pending != shown;
    if (changed && alreadyIssued)
        for (size_t k = alreadyIssued; k < pending.size(); ++k) issue(pending[k]);
    else if (changed && !redrawDifferences(pending, shown)) issueFrame(pending, shown);
    if (drawing) endDrawing();
    changedParts.clear();
    if (changed && redrawnInParts) {
        for (const PixelRect& d : dirty) changedParts.push_back(inWindow(d));
    } else if (changed) {
        changedParts.push_back({0, 0, windowWidth, windowHeight});
    }
    redrawnInParts = false;  // false between frames: what tests flush early is drawn whole
    targetHoldsShown = true;
    shown.swap(pending);  // the buffers swap roles, so a frame allocates nothing
    pending.clear();
    renderer().frameDone();
    return changed;
}

const std::vector<WindowRect>& changedWindowParts() { return changedParts; }

void forgetShownFrame() {
    shown.clear();
    targetHoldsShown = false;
}

void setDrawingArea(int width, int height, const Letterbox& box, const unsigned char margin[3]) {
    windowWidth = width;
    windowHeight = height;
    area = box;
    renderer().setDrawingArea(width, height, box, margin);
    forgetSnapshot();
    forgetShownFrame();
}
