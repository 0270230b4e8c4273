#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "runtime/renderer.h"

// Frames drawn by the CPU straight into the window's pixels, which keep the last
// frame: a frame is drawn only where it changed and shown as those parts. Pictures
// drawn at a size of their own (a tile smaller, a finer set at a fractional scale)
// are resampled once, filtered as the GL path filters them, and then copied pixel
// for pixel; sizes that change every frame (the intro's zoom) are sampled as drawn.
struct SoftTarget {
    uint32_t* pixels = nullptr;  // 0x00RRGGBB, rows top first
    int pitch = 0;               // pixels from one row to the next
    int width = 0, height = 0;
};

struct SoftWindow {
    // The window's pixels, asked for again whenever the window's size changed.
    std::function<SoftTarget()> target;
    // Brings the given parts of the target to the screen.
    std::function<void(const std::vector<WindowRect>&)> show;
};

std::unique_ptr<Renderer> makeSoftRenderer(SoftWindow window);
