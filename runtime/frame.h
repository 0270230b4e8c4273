#pragma once

#include <cstdint>
#include <vector>

#include "runtime/display.h"

// Drawing is recorded during a frame and sent to OpenGL when the frame is
// presented, so that a frame identical to the one already on screen (a screen
// at rest) costs neither drawing nor a buffer swap.

void recordClear();
// A quad showing the part (u0, v0)-(u1, v1) of the texture bound last.
void recordQuad(float x, float y, float w, float h, float u0, float v0, float u1, float v1);
// `serial` tells textures apart even when GL reuses a deleted texture's name.
void setBoundTexture(uint32_t texture, uint64_t serial);

// Sends what was recorded since the last frame to OpenGL; returns whether the frame
// differs from the one presented before.
bool submitFrame();

// Where the frame submitted last changed the window: window pixels, GL's rows from
// the bottom; the whole window when it was drawn whole.
struct WindowRect {
    int x = 0, y = 0, width = 0, height = 0;
};
const std::vector<WindowRect>& changedWindowParts();

// Whether the window's back buffer keeps what is drawn into it, because frames are
// shown by copying parts of it rather than by swapping: then it is drawn into
// directly, a frame only where it changed, with no canvas in between.
void keepBackBuffer(bool kept);

// The next frame is drawn whole and shown, even if it equals the last one.
void forgetShownFrame();

// Sends what was recorded so far to OpenGL at once, for reading the back buffer.
void flushRecordedDrawing();

// The window's size in pixels and where the logical screen lies in it; the margins
// round it take the colour `margin`. The next frame is drawn whole.
void setDrawingArea(int windowWidth, int windowHeight, const Letterbox& box, const unsigned char margin[3]);
