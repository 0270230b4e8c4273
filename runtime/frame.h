#pragma once

#include <cstdint>
#include <vector>

#include "runtime/display.h"
#include "runtime/renderer.h"

// Drawing is recorded during a frame and sent to the renderer when the frame is
// presented, so that a frame identical to the one already on screen (a screen
// at rest) costs neither drawing nor showing.

void recordClear();
// A quad showing the part (u0, v0)-(u1, v1) of the texture bound last.
void recordQuad(float x, float y, float w, float h, float u0, float v0, float u1, float v1);
// `serial` tells textures apart even when a renderer reuses a deleted texture's name.
void setBoundTexture(uint32_t texture, uint64_t serial);

// Sends what was recorded since the last frame to the renderer; returns whether the
// frame differs from the one presented before.
bool submitFrame();

// Where the frame submitted last changed the window, in window pixels; the whole
// window when it was drawn whole.
const std::vector<WindowRect>& changedWindowParts();

// The next frame is drawn whole and shown, even if it equals the last one.
void forgetShownFrame();

// Sends what was recorded so far to the renderer at once, for reading the frame back.
void flushRecordedDrawing();

// The window's size in pixels and where the logical screen lies in it; the margins
// round it take the colour `margin`. The next frame is drawn whole.
void setDrawingArea(int windowWidth, int windowHeight, const Letterbox& box, const unsigned char margin[3]);
