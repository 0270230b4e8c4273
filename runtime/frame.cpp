#include "runtime/frame.h"

#define GL_GLEXT_PROTOTYPES
#include <GL/gl.h>
#include <GL/glext.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <vector>

#include "runtime/display.h"
#include "runtime/image.h"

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

std::vector<Command> pending;  // recorded, not yet sent to GL
std::vector<Command> issued;   // sent to GL during this frame (read back early)
std::vector<Command> shown;    // the frame presented last
uint32_t boundTexture = 0;
uint64_t boundSerial = 0;

// The back buffer after a run of commands that frames keep repeating (the dimmed
// board under the victory's moving letters), so the run is copied, not drawn again.
GLuint snapshotTexture = 0;
int snapshotWidth = 0, snapshotHeight = 0;  // the texture's, a power of two each
std::vector<Command> snapshotRun;

// The window and where the logical screen lies in it (GL counts rows from the bottom).
int windowWidth = 0, windowHeight = 0;
Letterbox area;
float marginColour[3] = {0, 0, 0};
bool marginsPainted = false;  // in the frame being drawn
bool drawing = false;         // commands of this frame went to the target since it was shown

// The canvas: the logical screen at the window's scale, off screen, keeping the
// last frame, so that a frame is drawn again only where it differs from the last
// one (a moving line, a letter) and then copied to the window whole. Where the
// window's back buffer keeps what is drawn in it, it serves instead. Without
// either, frames go to the window and are drawn whole.
GLuint canvasFramebuffer = 0, canvasTexture = 0;
bool targetHoldsShown = false;  // the canvas or kept back buffer holds the frame shown

bool backBufferKept = false;
bool redrawnInParts = false;  // the frame being drawn: only where `dirty` says
std::vector<WindowRect> changedParts;

int areaBottom() { return windowHeight - area.y - area.height; }

// Where the target's logical screen starts, in GL's pixels.
int targetX() { return canvasFramebuffer ? 0 : area.x; }
int targetY() { return canvasFramebuffer ? 0 : areaBottom(); }

// Every frame drawn on the window paints the margins too: after a swap the back
// buffer's are undefined.
void paintMargins() {
    if (marginsPainted) return;
    marginsPainted = true;
    if (area.width == windowWidth && area.height == windowHeight) return;
    glDisable(GL_SCISSOR_TEST);
    glClearColor(marginColour[0], marginColour[1], marginColour[2], 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glClearColor(0, 0, 0, 0);
    glEnable(GL_SCISSOR_TEST);
}

// A rectangle of the target's logical screen in its pixels, rows from the top,
// right and bottom edges excluded.
struct PixelRect {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    bool empty() const { return x0 >= x1 || y0 >= y1; }
    bool meets(const PixelRect& o) const { return x0 < o.x1 && o.x0 < x1 && y0 < o.y1 && o.y0 < y1; }
    long pixels() const { return static_cast<long>(x1 - x0) * (y1 - y0); }
    // The bounding box of both.
    PixelRect joined(const PixelRect& o) const {
        return {std::min(x0, o.x0), std::min(y0, o.y0), std::max(x1, o.x1), std::max(y1, o.y1)};
    }
};

PixelRect wholeArea() { return {0, 0, area.width, area.height}; }

void scissorTo(const PixelRect& r) {
    glScissor(targetX() + r.x0, targetY() + area.height - r.y1, r.x1 - r.x0, r.y1 - r.y0);
}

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
    if (snapshotTexture) glDeleteTextures(1, &snapshotTexture);
    snapshotTexture = 0;
    snapshotRun.clear();
}

void forgetCanvas() {
    if (canvasFramebuffer) glDeleteFramebuffers(1, &canvasFramebuffer);
    if (canvasTexture) glDeleteTextures(1, &canvasTexture);
    canvasFramebuffer = canvasTexture = 0;
    targetHoldsShown = false;
}

void makeCanvas() {
    forgetCanvas();
    if (backBufferKept || !glOffers(3, "GL_ARB_framebuffer_object")) return;
    glGenTextures(1, &canvasTexture);
    glBindTexture(GL_TEXTURE_2D, canvasTexture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, area.width, area.height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glGenFramebuffers(1, &canvasFramebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, canvasFramebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, canvasTexture, 0);
    bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (!complete) forgetCanvas();
    glGetError();
}

// Before a frame's first command: the canvas, or the window with its margins.
void beginDrawing() {
    if (drawing) return;
    drawing = true;
    if (canvasFramebuffer) glBindFramebuffer(GL_FRAMEBUFFER, canvasFramebuffer);
    else if (!redrawnInParts) paintMargins();
    scissorTo(wholeArea());
}

// A rectangle of the logical screen (rows from the top) in the window's pixels.
WindowRect inWindow(const PixelRect& r) {
    return {area.x + r.x0, areaBottom() + area.height - r.y1, r.x1 - r.x0, r.y1 - r.y0};
}

// After a frame's commands: the canvas goes to the window, margins round it.
void endDrawing() {
    if (!drawing) return;
    drawing = false;
    if (!canvasFramebuffer) return;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    marginsPainted = false;
    paintMargins();
    glDisable(GL_SCISSOR_TEST);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, canvasFramebuffer);
    glBlitFramebuffer(0, 0, area.width, area.height, area.x, areaBottom(), area.x + area.width,
                      areaBottom() + area.height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    glEnable(GL_SCISSOR_TEST);
}

void issue(const Command& c) {
    beginDrawing();
    if (c.clear) {
        glClear(GL_COLOR_BUFFER_BIT);
        return;
    }
    glBindTexture(GL_TEXTURE_2D, c.texture);
    glPushMatrix();
    glTranslatef(c.x, c.y, 0);
    glBegin(GL_QUADS);
    glTexCoord2f(c.u0, c.v0);
    glVertex2f(0, 0);
    glTexCoord2f(c.u0, c.v1);
    glVertex2f(0, c.h);
    glTexCoord2f(c.u1, c.v1);
    glVertex2f(c.w, c.h);
    glTexCoord2f(c.u1, c.v0);
    glVertex2f(c.w, 0);
    glEnd();
    glPopMatrix();
}

float coveredArea(const std::vector<Command>& frame, size_t from, size_t to) {
    float covered = 0;
    for (size_t k = from; k < to; ++k) covered += frame[k].clear ? windowArea() : frame[k].w * frame[k].h;
    return covered;
}

void takeSnapshot(const std::vector<Command>& frame, size_t run) {
    if (!snapshotTexture) {
        snapshotWidth = nextPowerOfTwo(area.width);
        snapshotHeight = nextPowerOfTwo(area.height);
        glGenTextures(1, &snapshotTexture);
        glBindTexture(GL_TEXTURE_2D, snapshotTexture);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, snapshotWidth, snapshotHeight, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    }
    glBindTexture(GL_TEXTURE_2D, snapshotTexture);
    glCopyTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, targetX(), targetY(), area.width, area.height);
    snapshotRun.assign(frame.begin(), frame.begin() + static_cast<long>(run));
}

void drawSnapshot() {
    // The copy holds the framebuffer's bottom row first, so it is drawn upside down
    // (from the bottom edge with a negative height); unblended and texel for pixel
    // over the area it was copied from, it is exact.
    const float w = static_cast<float>(screenWidth), h = static_cast<float>(screenHeight);
    const float u = static_cast<float>(area.width) / static_cast<float>(snapshotWidth);
    const float v = static_cast<float>(area.height) / static_cast<float>(snapshotHeight);
    glDisable(GL_BLEND);
    issue(Command{false, snapshotTexture, 0, 0, h, w, -h, 0, 0, u, v});
    glEnable(GL_BLEND);
}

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
    if ((!canvasFramebuffer && !backBufferKept) || !targetHoldsShown) return false;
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
        scissorTo(d);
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
    marginsPainted = false;
    return changed;
}

const std::vector<WindowRect>& changedWindowParts() { return changedParts; }

void keepBackBuffer(bool kept) {
    backBufferKept = kept;
    if (kept) forgetCanvas();
}

void forgetShownFrame() {
    shown.clear();
    targetHoldsShown = false;
}

void setDrawingArea(int width, int height, const Letterbox& box, const unsigned char margin[3]) {
    windowWidth = width;
    windowHeight = height;
    area = box;
    for (int k = 0; k < 3; ++k) marginColour[k] = static_cast<float>(margin[k]) / 255.0f;
    makeCanvas();
    glViewport(targetX(), targetY(), area.width, area.height);
    glEnable(GL_SCISSOR_TEST);
    scissorTo(wholeArea());
    forgetSnapshot();
    forgetShownFrame();
    marginsPainted = false;
}
