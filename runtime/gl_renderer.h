#pragma once

#include <functional>
#include <memory>

#include "runtime/renderer.h"

// Frames through OpenGL 1.x with textured quads, for a GPU (and the browser). Its
// functions are looked up by name rather than linked, so that a process drawing on
// the CPU never maps a GL library. The window's opener says how a frame is shown.
struct GlWindow {
    void* (*lookup)(const char* name) = nullptr;
    std::function<void()> swap;
    // Copies a rectangle of the back buffer to the window without a swap; empty
    // where that is not offered. Where it is, the back buffer keeps what is drawn
    // in it and frames are drawn and shown only where they changed.
    std::function<void(const WindowRect&)> copyPart;
    // The window's pixels have no alpha (a browser's canvas): copies of them are RGB.
    bool opaque = false;
};

// Null, after saying why on standard error, when a function is missing.
std::unique_ptr<Renderer> makeGlRenderer(GlWindow window);

// The GL renderer's name for itself (GL_RENDERER) through `lookup`; "" if unknown.
std::string glRendererString(void* (*lookup)(const char* name));
// Whether that names a renderer that draws on the CPU (Mesa's llvmpipe and the like).
bool isSoftwareGl(const std::string& rendererString);

// Whether new textures are padded to power-of-two sides: only where the GL needs
// it. padTextures overrides that for the pictures loaded after it (for tests).
bool texturesPadded();
void padTextures(bool padded);
// Size in pixels of the shared zero buffer that padded textures are cleared from.
int uploadScratchSize();
