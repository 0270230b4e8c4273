#include "runtime/gl_renderer.h"

#include <GL/gl.h>
#include <GL/glext.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <utility>
#include <vector>

#include "runtime/image.h"

namespace {

// Every GL function the renderer calls, as a pointer of the same name: calls below
// read as plain GL and reach the library loaded with the context.
// clang-format off
#define VARNOK_GL_FUNCTIONS(X) \
    X(glBegin) \
    X(glBindTexture) \
    X(glBlendFunc) \
    X(glClear) \
    X(glClearColor) \
    X(glCopyTexSubImage2D) \
    X(glDeleteTextures) \
    X(glDisable) \
    X(glEnable) \
    X(glEnd) \
    X(glFinish) \
    X(glGenTextures) \
    X(glGetError) \
    X(glGetString) \
    X(glLoadIdentity) \
    X(glMatrixMode) \
    X(glOrtho) \
    X(glPixelStorei) \
    X(glPopMatrix) \
    X(glPushMatrix) \
    X(glReadPixels) \
    X(glScissor) \
    X(glTexCoord2f) \
    X(glTexImage2D) \
    X(glTexParameterf) \
    X(glTexParameteri) \
    X(glTexSubImage2D) \
    X(glTranslatef) \
    X(glVertex2f) \
    X(glViewport)
// clang-format on

#define VARNOK_GL_POINTER(name) decltype(&::name) name = nullptr;
VARNOK_GL_FUNCTIONS(VARNOK_GL_POINTER)
#undef VARNOK_GL_POINTER
// From OpenGL 3.0 or GL_ARB_framebuffer_object, for the canvas; may be missing.
PFNGLBINDFRAMEBUFFERPROC glBindFramebuffer = nullptr;
PFNGLBLITFRAMEBUFFERPROC glBlitFramebuffer = nullptr;
PFNGLCHECKFRAMEBUFFERSTATUSPROC glCheckFramebufferStatus = nullptr;
PFNGLDELETEFRAMEBUFFERSPROC glDeleteFramebuffers = nullptr;
PFNGLFRAMEBUFFERTEXTURE2DPROC glFramebufferTexture2D = nullptr;
PFNGLGENFRAMEBUFFERSPROC glGenFramebuffers = nullptr;

bool loaded = false;

// Returns the name of the first function not found, or "".
std::string loadFunctions(void* (*lookup)(const char*)) {
#define VARNOK_GL_LOAD(name)                                                   \
    name = reinterpret_cast<decltype(name)>(lookup ? lookup(#name) : nullptr); \
    if (!name) return #name;
    VARNOK_GL_FUNCTIONS(VARNOK_GL_LOAD)
#undef VARNOK_GL_LOAD
    glBindFramebuffer = reinterpret_cast<PFNGLBINDFRAMEBUFFERPROC>(lookup("glBindFramebuffer"));
    glBlitFramebuffer = reinterpret_cast<PFNGLBLITFRAMEBUFFERPROC>(lookup("glBlitFramebuffer"));
    glCheckFramebufferStatus = reinterpret_cast<PFNGLCHECKFRAMEBUFFERSTATUSPROC>(lookup("glCheckFramebufferStatus"));
    glDeleteFramebuffers = reinterpret_cast<PFNGLDELETEFRAMEBUFFERSPROC>(lookup("glDeleteFramebuffers"));
    glFramebufferTexture2D = reinterpret_cast<PFNGLFRAMEBUFFERTEXTURE2DPROC>(lookup("glFramebufferTexture2D"));
    glGenFramebuffers = reinterpret_cast<PFNGLGENFRAMEBUFFERSPROC>(lookup("glGenFramebuffers"));
    loaded = true;
    return "";
}

// Whether the current GL context is at least version `major`.0 or offers `extension`.
bool glOffers(int major, const char* extension) {
    const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    const char* extensions = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
    return (version && std::atoi(version) >= major) || (extensions && std::strstr(extensions, extension));
}

// GL_TEXTURE_LOD_BIAS: OpenGL 1.4 on; -1 until asked.
int lodBias = -1;
bool lodBiasOffered() {
    if (lodBias < 0) lodBias = glOffers(2, "GL_EXT_texture_lod_bias") ? 1 : 0;
    return lodBias == 1;
}

// Shared by every load so that textures are cleared without a fresh buffer each
// time; it only grows and always holds zeros.
std::unique_ptr<unsigned char[]> uploadScratch;
int uploadScratchPixels = 0;
int padding = -1;  // -1 until asked: whether textures are padded to powers of two

// Mipmap levels made here rather than by the GL, which on a software renderer
// compiles code for it at the first picture: a tenth of a second before the title.
void uploadMipmaps(Pixels level) {
    for (int k = 1; level.width > 1 || level.height > 1; ++k) {
        level = halved(level);
        glTexImage2D(GL_TEXTURE_2D, k, GL_RGBA, level.width, level.height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                     level.rgba.data());
    }
}

// The picture in the top-left corner of a clear texture of w x h.
Pixels padded(const Pixels& p, int w, int h) {
    Pixels out;
    out.width = w;
    out.height = h;
    out.rgba.assign(static_cast<size_t>(w) * h * 4, 0);
    for (int y = 0; y < p.height; ++y)
        std::copy_n(&p.rgba[static_cast<size_t>(y) * p.width * 4], static_cast<size_t>(p.width) * 4,
                    &out.rgba[static_cast<size_t>(y) * w * 4]);
    return out;
}

class GlRenderer : public Renderer {
public:
    explicit GlRenderer(GlWindow w) : window(std::move(w)) {}
    ~GlRenderer() override {
        forgetSnapshot();
        forgetCanvas();
    }

    const char* name() const override { return "gl"; }

    uint32_t makeTexture(const Pixels& pixels, bool mipmaps, const PixelRect&, float& uMax, float& vMax) override {
        GLuint texture = 0;
        glGenTextures(1, &texture);
        glBindTexture(GL_TEXTURE_2D, texture);
        // A picture drawn smaller than its texels: a level between once and twice the
        // drawn size, filtered, neither shimmers nor blurs. Others go without: mipmaps
        // cost a third more memory, and a software renderer compiles code for them.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, mipmaps ? GL_LINEAR_MIPMAP_NEAREST : GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        // WebGL has no LOD bias.
        if (lodBiasOffered()) glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_LOD_BIAS, -0.5f);
        int tw = pixels.width, th = pixels.height;
        if (texturesPadded()) {
            tw = nextPowerOfTwo(pixels.width);
            th = nextPowerOfTwo(pixels.height);
            int n = tw * th;
            if (n > uploadScratchPixels) {
                uploadScratchPixels = n;
                uploadScratch.reset(new unsigned char[static_cast<size_t>(n) * 4]);
                std::memset(uploadScratch.get(), 0, static_cast<size_t>(n) * 4);
            }
            glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, tw, th, 0, GL_RGBA, GL_UNSIGNED_BYTE, uploadScratch.get());
            glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, pixels.width, pixels.height, GL_RGBA, GL_UNSIGNED_BYTE,
                            pixels.rgba.data());
        } else {
            glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, tw, th, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels.rgba.data());
        }
        if (mipmaps) uploadMipmaps(tw == pixels.width && th == pixels.height ? pixels : padded(pixels, tw, th));
        glGetError();
        uMax = static_cast<float>(pixels.width) / static_cast<float>(tw);
        vMax = static_cast<float>(pixels.height) / static_cast<float>(th);
        return texture;
    }

    void freeTexture(uint32_t texture) override {
        GLuint name = texture;
        glDeleteTextures(1, &name);
    }

    void setDrawingArea(int width, int height, const Letterbox& box, const unsigned char margin[3]) override {
        if (!prepared) prepare();
        windowWidth = width;
        windowHeight = height;
        area = box;
        for (int k = 0; k < 3; ++k) marginColour[k] = static_cast<float>(margin[k]) / 255.0f;
        makeCanvas();
        glViewport(targetX(), targetY(), area.width, area.height);
        glEnable(GL_SCISSOR_TEST);
        clip({0, 0, area.width, area.height});
        forgetSnapshot();
        marginsPainted = false;
    }

    bool keepsFrames() const override { return canvasFramebuffer || window.copyPart; }

    void begin(bool inParts) override {
        if (canvasFramebuffer) glBindFramebuffer(GL_FRAMEBUFFER, canvasFramebuffer);
        else if (!inParts) paintMargins();
    }

    // The canvas goes to the window, margins round it.
    void end() override {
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

    void clip(const PixelRect& r) override {
        glScissor(targetX() + r.x0, targetY() + area.height - r.y1, r.x1 - r.x0, r.y1 - r.y0);
    }

    void clear() override { glClear(GL_COLOR_BUFFER_BIT); }

    void draw(const Quad& c) override {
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

    void takeSnapshot() override {
        if (!snapshotTexture) {
            snapshotWidth = nextPowerOfTwo(area.width);
            snapshotHeight = nextPowerOfTwo(area.height);
            glGenTextures(1, &snapshotTexture);
            glBindTexture(GL_TEXTURE_2D, snapshotTexture);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
            // WebGL copies an alpha-less canvas only into a texture without alpha.
            const GLenum format = window.opaque ? GL_RGB : GL_RGBA;
            glTexImage2D(GL_TEXTURE_2D, 0, format, snapshotWidth, snapshotHeight, 0, format, GL_UNSIGNED_BYTE, nullptr);
        }
        glBindTexture(GL_TEXTURE_2D, snapshotTexture);
        glCopyTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, targetX(), targetY(), area.width, area.height);
    }

    void drawSnapshot() override {
        // The copy holds the framebuffer's bottom row first, so it is drawn upside down
        // (from the bottom edge with a negative height); unblended and texel for pixel
        // over the area it was copied from, it is exact.
        const float w = static_cast<float>(screenWidth), h = static_cast<float>(screenHeight);
        const float u = static_cast<float>(area.width) / static_cast<float>(snapshotWidth);
        const float v = static_cast<float>(area.height) / static_cast<float>(snapshotHeight);
        glDisable(GL_BLEND);
        draw(Quad{snapshotTexture, 0, h, w, -h, 0, 0, u, v});
        glEnable(GL_BLEND);
    }

    void forgetSnapshot() override {
        if (snapshotTexture) glDeleteTextures(1, &snapshotTexture);
        snapshotTexture = 0;
    }

    void finish() override { glFinish(); }

    Pixels readBack() override {
        Pixels out;
        out.width = windowWidth;
        out.height = windowHeight;
        size_t row = static_cast<size_t>(windowWidth) * 4;
        out.rgba.resize(row * windowHeight);
        std::vector<unsigned char> flipped(out.rgba.size());
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, windowWidth, windowHeight, GL_RGBA, GL_UNSIGNED_BYTE, flipped.data());
        for (int y = 0; y < windowHeight; ++y)
            std::copy_n(flipped.data() + (windowHeight - 1 - y) * row, row, out.rgba.data() + y * row);
        return out;
    }

    void show(const std::vector<WindowRect>& parts) override {
        if (!window.copyPart) {
            window.swap();
            return;
        }
        for (const WindowRect& r : parts) window.copyPart(r);
    }

    bool showsInParts() const override { return static_cast<bool>(window.copyPart); }

    void frameDone() override { marginsPainted = false; }

private:
    GlWindow window;
    bool prepared = false;
    int windowWidth = 0, windowHeight = 0;
    Letterbox area;  // GL counts rows from the bottom
    float marginColour[3] = {0, 0, 0};
    bool marginsPainted = false;

    // The canvas: the logical screen at the window's scale, off screen, keeping the
    // last frame, so that a frame is drawn again only where it differs from the last
    // one (a moving line, a letter) and then copied to the window whole. Where the
    // window's back buffer keeps what is drawn in it, it serves instead. Without
    // either, frames go to the window and are drawn whole.
    GLuint canvasFramebuffer = 0, canvasTexture = 0;
    GLuint snapshotTexture = 0;
    int snapshotWidth = 0, snapshotHeight = 0;  // the texture's, a power of two each

    // Logical pixels to drawing units, textured alpha-blended quads.
    void prepare() {
        prepared = true;
        glEnable(GL_TEXTURE_2D);
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        glClearColor(0, 0, 0, 0);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glOrtho(0, screenWidth, screenHeight, 0, -1, 1);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        glClear(GL_COLOR_BUFFER_BIT);
    }

    int areaBottom() const { return windowHeight - area.y - area.height; }
    // Where the target's logical screen starts, in GL's pixels.
    int targetX() const { return canvasFramebuffer ? 0 : area.x; }
    int targetY() const { return canvasFramebuffer ? 0 : areaBottom(); }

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

    void forgetCanvas() {
        if (canvasFramebuffer) glDeleteFramebuffers(1, &canvasFramebuffer);
        if (canvasTexture) glDeleteTextures(1, &canvasTexture);
        canvasFramebuffer = canvasTexture = 0;
    }

    void makeCanvas() {
        forgetCanvas();
        if (window.copyPart || !glGenFramebuffers || !glOffers(3, "GL_ARB_framebuffer_object")) return;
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
};

}  // namespace

std::unique_ptr<Renderer> makeGlRenderer(GlWindow window) {
    std::string missing = loadFunctions(window.lookup);
    if (!missing.empty()) {
        std::fprintf(stderr, "varnok: the OpenGL library lacks %s\n", missing.c_str());
        return nullptr;
    }
    return std::make_unique<GlRenderer>(std::move(window));
}

std::string glRendererString(void* (*lookup)(const char* name)) {
    auto getString = reinterpret_cast<decltype(&::glGetString)>(lookup ? lookup("glGetString") : nullptr);
    const char* name = getString ? reinterpret_cast<const char*>(getString(GL_RENDERER)) : nullptr;
    return name ? name : "";
}

bool isSoftwareGl(const std::string& rendererString) {
    for (const char* name : {"llvmpipe", "softpipe", "swrast", "Software Rasterizer"})
        if (rendererString.find(name) != std::string::npos) return true;
    return false;
}

int uploadScratchSize() { return uploadScratchPixels; }

bool texturesPadded() {
    if (padding < 0 && loaded) {
        // Any size is allowed from OpenGL 2.0 on, or with the extension.
        padding = glOffers(2, "GL_ARB_texture_non_power_of_two") ? 0 : 1;
    }
    return padding == 1;
}

void padTextures(bool padded) { padding = padded ? 1 : 0; }
