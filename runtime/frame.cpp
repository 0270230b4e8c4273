#include "runtime/frame.h"

#include <GL/gl.h>

#include <vector>

namespace {

struct Command {
    bool clear = false;
    uint32_t texture = 0;
    uint64_t serial = 0;
    float x = 0, y = 0, w = 0, h = 0, u = 0, v = 0;
    bool operator==(const Command&) const = default;
};

std::vector<Command> pending;  // recorded, not yet sent to GL
std::vector<Command> issued;   // sent to GL during this frame (read back early)
std::vector<Command> shown;    // the frame presented last
uint32_t boundTexture = 0;
uint64_t boundSerial = 0;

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
    std::vector<Command> frame = std::move(issued);
    issued.clear();
    frame.insert(frame.end(), pending.begin(), pending.end());
    bool changed = frame != shown;
    if (changed)
        for (const Command& c : pending) issue(c);
    pending.clear();
    shown = std::move(frame);
    return changed;
}
