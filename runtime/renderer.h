#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "runtime/display.h"
#include "runtime/png_io.h"

// What frames are drawn with. The frame recorder (runtime/frame) decides what to
// draw and where; a renderer only carries it out: OpenGL where there is a GPU, the
// CPU into the window's own pixels where there is none, which never loads a GL
// library at all. Neither sees the window system: showing a frame is handed to
// them by whoever opened the window.

// A rectangle of the logical screen in the target's pixels (the window's scale),
// rows from the top, right and bottom edges excluded.
struct PixelRect {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    bool empty() const { return x0 >= x1 || y0 >= y1; }
    bool meets(const PixelRect& o) const { return x0 < o.x1 && o.x0 < x1 && y0 < o.y1 && o.y0 < y1; }
    long pixels() const { return static_cast<long>(x1 - x0) * (y1 - y0); }
    // The bounding box of both.
    PixelRect joined(const PixelRect& o) const;
    PixelRect within(const PixelRect& o) const;
};

// A rectangle of the window in its pixels, rows from the top.
struct WindowRect {
    int x = 0, y = 0, width = 0, height = 0;
};

// The part (u0, v0)-(u1, v1) of a texture on the logical rectangle (x, y, w, h).
struct Quad {
    uint32_t texture = 0;
    float x = 0, y = 0, w = 0, h = 0;
    float u0 = 0, v0 = 0, u1 = 0, v1 = 0;
};

class Renderer {
public:
    virtual ~Renderer() = default;
    virtual const char* name() const = 0;

    // A picture, rows top first; `mipmaps`: it is drawn smaller than its size. The
    // picture fills (0, 0)-(uMax, vMax) of the texture returned. `clear`, in texels
    // (empty for none): texels of alpha 0 whose neighbours have alpha 0 too, so that
    // without mipmaps they blend to nothing wherever they are sampled; a renderer
    // may leave them out.
    virtual uint32_t makeTexture(const Pixels& pixels, bool mipmaps, const PixelRect& clear, float& uMax,
                                 float& vMax) = 0;
    virtual void freeTexture(uint32_t texture) = 0;

    // The window's size in pixels, where the logical screen lies in it and the
    // colour of the margins round it. Whatever the target held is forgotten.
    virtual void setDrawingArea(int windowWidth, int windowHeight, const Letterbox& box,
                                const unsigned char margin[3]) = 0;
    // Whether the target keeps the last frame drawn, so that the next one may be
    // drawn only where it differs.
    virtual bool keepsFrames() const = 0;
    // Around a frame's commands; `inParts`: only some rectangles are drawn again.
    virtual void begin(bool inParts) = 0;
    virtual void end() = 0;
    // The frame is complete: the next commands begin another.
    virtual void frameDone() = 0;
    // Later commands touch only this rectangle.
    virtual void clip(const PixelRect& r) = 0;
    // Transparent black over the clip.
    virtual void clear() = 0;
    // The quad alpha-blended over what is there.
    virtual void draw(const Quad& q) = 0;

    // A copy of the logical screen as drawn so far, drawn back exactly over the clip.
    virtual void takeSnapshot() = 0;
    virtual void drawSnapshot() = 0;
    virtual void forgetSnapshot() = 0;

    // Waits until everything sent is drawn.
    virtual void finish() = 0;
    // The whole window as drawn so far, rows top first.
    virtual Pixels readBack() = 0;
    // Shows what was drawn; `parts` are where it changed.
    virtual void show(const std::vector<WindowRect>& parts) = 0;
    // Whether frames reach the window as the parts that changed.
    virtual bool showsInParts() const = 0;
};

// The renderer in use; set by whoever opens the window.
Renderer& renderer();
void useRenderer(std::unique_ptr<Renderer> replacement);
bool hasRenderer();

enum class RendererKind { Gl, Software };

// Every drawing path by the name the command line and VARNOK_RENDERER give it. A new
// path is named here, and made in the window's code (runtime/window_drawing.cpp).
struct DrawingPathName {
    RendererKind kind;
    const char* name;
};
inline constexpr DrawingPathName drawingPaths[] = {{RendererKind::Gl, "gl"}, {RendererKind::Software, "software"}};

// A path's kind by its name, else false.
bool parseRendererName(const std::string& name, RendererKind& kind);
// The names in quotes, for messages: "\"gl\" or \"software\"".
std::string drawingPathNames();

// The drawing path: the one asked for (the command line's, else the environment's),
// else OpenGL where there is a GPU and the CPU where there is none.
struct RendererChoice {
    std::string commandLine;  // "" when not given; already checked
    std::string environment;  // VARNOK_RENDERER's value, "" when unset
    bool gpu = false;
};
// `note` says why a value was passed over (an unknown name in the environment).
RendererKind chooseRenderer(const RendererChoice& choice, std::string& note);

// Half the size (at least 1), each texel the mean of the four it stands for: the
// mipmap levels of both paths.
Pixels halved(const Pixels& p);
