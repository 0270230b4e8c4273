#include "runtime/frame.h"

#include <GL/gl.h>

#include <algorithm>
#include <cstddef>
#include <vector>

#include "runtime/display.h"
#include "runtime/image.h"

namespace {

struct Command {
    bool clear = false;
    uint32_t texture = 0;
    uint64_t serial = 0;
    float x = 0, y = 0, w = 0, h = 0, u = 0, v = 0;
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

int areaBottom() { return windowHeight - area.y - area.height; }

// Every frame paints the margins too: after a swap the back buffer's are undefined.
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

void forgetSnapshot() {
    if (snapshotTexture) glDeleteTextures(1, &snapshotTexture);
    snapshotTexture = 0;
    snapshotRun.clear();
}

void issue(const Command& c) {
    if (c.clear) {
        glClear(GL_COLOR_BUFFER_BIT);
        return;
    }
    glBindTexture(GL_TEXTURE_2D, c.texture);
    glPushMatrix();
    glTranslatef(c.x, c.y, 0);
    glBegin(GL_QUADS);
    glTexCoord2f(0, 0);
    glVertex2f(0, 0);
    glTexCoord2f(0, c.v);
    glVertex2f(0, c.h);
    glTexCoord2f(c.u, c.v);
    glVertex2f(c.w, c.h);
    glTexCoord2f(c.u, 0);
    glVertex2f(c.w, 0);
    glEnd();
    glPopMatrix();
}

size_t commonRun(const std::vector<Command>& a, const std::vector<Command>& b) {
    size_t n = 0;
    while (n < a.size() && n < b.size() && a[n] == b[n]) ++n;
    return n;
}

float coveredArea(const std::vector<Command>& frame, size_t from, size_t to) {
    float area = 0;
    for (size_t k = from; k < to; ++k)
        area += frame[k].clear ? windowArea() : frame[k].w * frame[k].h;
    return area;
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
    glCopyTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, area.x, areaBottom(), area.width, area.height);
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
    issue(Command{false, snapshotTexture, 0, 0, h, w, -h, u, v});
    glEnable(GL_BLEND);
}

// Draws a whole frame, starting from the snapshot where the frame begins with its
// run, and taking a new snapshot where the frame repeats a long run of the last one.
void issueFrame(const std::vector<Command>& frame, const std::vector<Command>& previous) {
    paintMargins();
    size_t start = 0;
    if (!snapshotRun.empty() && commonRun(frame, snapshotRun) == snapshotRun.size()) {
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

}  // namespace

void recordClear() { pending.push_back(Command{true}); }

void recordQuad(float x, float y, float w, float h, float u, float v) {
    pending.push_back(Command{false, boundTexture, boundSerial, x, y, w, h, u, v});
}

void setBoundTexture(uint32_t texture, uint64_t serial) {
    boundTexture = texture;
    boundSerial = serial;
}

void flushRecordedDrawing() {
    if (pending.empty()) return;  // nothing begun: the back buffer holds the last frame
    paintMargins();
    for (const Command& c : pending) issue(c);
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
    else if (changed)
        issueFrame(pending, shown);
    shown.swap(pending);  // the buffers swap roles, so a frame allocates nothing
    pending.clear();
    marginsPainted = false;
    return changed;
}

void setDrawingArea(int width, int height, const Letterbox& box, const unsigned char margin[3]) {
    windowWidth = width;
    windowHeight = height;
    area = box;
    for (int k = 0; k < 3; ++k) marginColour[k] = static_cast<float>(margin[k]) / 255.0f;
    glViewport(area.x, areaBottom(), area.width, area.height);
    glScissor(area.x, areaBottom(), area.width, area.height);
    glEnable(GL_SCISSOR_TEST);
    forgetSnapshot();
    shown.clear();
    marginsPainted = false;
}
