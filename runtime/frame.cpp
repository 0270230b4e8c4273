#include "runtime/frame.h"

#include <GL/gl.h>

#include <cstddef>
#include <vector>

namespace {

struct Command {
    bool clear = false;
    uint32_t texture = 0;
    uint64_t serial = 0;
    float x = 0, y = 0, w = 0, h = 0, u = 0, v = 0;
    bool operator==(const Command&) const = default;
};

// The screen's own size, for the snapshot below.
constexpr int snapshotWidth = 320, snapshotHeight = 480, snapshotSide = 512;
// A run of commands is worth a snapshot when it covers three window-sized layers,
// and worth a new one when it adds a whole layer to the snapshot it starts with:
// small changes from frame to frame (a letter that happens to stand still) are not.
constexpr float windowArea = static_cast<float>(snapshotWidth * snapshotHeight);
constexpr float snapshotWorth = 3 * windowArea, snapshotGrowth = windowArea;

std::vector<Command> pending;  // recorded, not yet sent to GL
std::vector<Command> issued;   // sent to GL during this frame (read back early)
std::vector<Command> shown;    // the frame presented last
uint32_t boundTexture = 0;
uint64_t boundSerial = 0;

// The back buffer after a run of commands that frames keep repeating (the dimmed
// board under the victory's moving letters), so the run is copied, not drawn again.
GLuint snapshotTexture = 0;
std::vector<Command> snapshotRun;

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
        area += frame[k].clear ? snapshotWidth * snapshotHeight : frame[k].w * frame[k].h;
    return area;
}

void takeSnapshot(const std::vector<Command>& frame, size_t run) {
    if (!snapshotTexture) {
        glGenTextures(1, &snapshotTexture);
        glBindTexture(GL_TEXTURE_2D, snapshotTexture);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, snapshotSide, snapshotSide, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    }
    glBindTexture(GL_TEXTURE_2D, snapshotTexture);
    glCopyTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, 0, 0, snapshotWidth, snapshotHeight);
    snapshotRun.assign(frame.begin(), frame.begin() + static_cast<long>(run));
}

void drawSnapshot() {
    // The copy holds the framebuffer's bottom row first; drawn unblended, it is exact.
    float u = static_cast<float>(snapshotWidth) / snapshotSide, v = static_cast<float>(snapshotHeight) / snapshotSide;
    glDisable(GL_BLEND);
    glBindTexture(GL_TEXTURE_2D, snapshotTexture);
    glBegin(GL_QUADS);
    glTexCoord2f(0, v);
    glVertex2f(0, 0);
    glTexCoord2f(0, 0);
    glVertex2f(0, snapshotHeight);
    glTexCoord2f(u, 0);
    glVertex2f(snapshotWidth, snapshotHeight);
    glTexCoord2f(u, v);
    glVertex2f(snapshotWidth, 0);
    glEnd();
    glEnable(GL_BLEND);
}

// Draws a whole frame, starting from the snapshot where the frame begins with its
// run, and taking a new snapshot where the frame repeats a long run of the last one.
void issueFrame(const std::vector<Command>& frame, const std::vector<Command>& previous) {
    size_t start = 0;
    if (!snapshotRun.empty() && commonRun(frame, snapshotRun) == snapshotRun.size()) {
        drawSnapshot();
        start = snapshotRun.size();
    }
    size_t run = commonRun(frame, previous);
    bool startsAfresh = !frame.empty() && frame[0].clear;
    bool worth = start == 0 ? coveredArea(frame, 0, run) >= snapshotWorth
                            : run > start && coveredArea(frame, start, run) >= snapshotGrowth;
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
    for (const Command& c : pending) issue(c);
    issued.insert(issued.end(), pending.begin(), pending.end());
    pending.clear();
}

bool submitFrame() {
    bool readEarly = !issued.empty();  // only tests read a frame before it is done
    std::vector<Command> frame = std::move(issued);
    issued.clear();
    frame.insert(frame.end(), pending.begin(), pending.end());
    bool changed = frame != shown;
    if (changed && readEarly)
        for (const Command& c : pending) issue(c);
    else if (changed)
        issueFrame(frame, shown);
    pending.clear();
    shown = std::move(frame);
    return changed;
}
