#include "runtime/image.h"

#include <GL/gl.h>

#include <cstring>
#include <memory>
#include <string>

#include "runtime/display.h"
#include "runtime/frame.h"
#include "runtime/png_io.h"

namespace {
// Shared by every load so that textures are cleared without a fresh buffer each
// time; it only grows and always holds zeros.
std::unique_ptr<unsigned char[]> uploadScratch;
int uploadScratchPixels = 0;
uint64_t nextSerial = 1;
}  // namespace

int nextPowerOfTwo(int n) {
    int m = n - 1;
    m |= m >> 1;
    m |= m >> 2;
    m |= m >> 4;
    m |= m >> 8;
    m |= m >> 16;
    return m + 1;
}

int uploadScratchSize() { return uploadScratchPixels; }

Image::Image(const char* path) {
    Pixels pixels;
    std::string reason = decodePng(path, pixels);
    if (!reason.empty()) fatalError(std::string("cannot load picture \"") + path + "\": " + reason);
    width = pixels.width;
    height = pixels.height;
    serial = nextSerial++;

    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    int tw = nextPowerOfTwo(width);
    int th = nextPowerOfTwo(height);
    int n = tw * th;
    if (n > uploadScratchPixels) {
        uploadScratchPixels = n;
        uploadScratch.reset(new unsigned char[static_cast<size_t>(n) * 4]);
        std::memset(uploadScratch.get(), 0, static_cast<size_t>(n) * 4);
    }
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, tw, th, 0, GL_RGBA, GL_UNSIGNED_BYTE, uploadScratch.get());
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.rgba.data());
    glGetError();
    uMax = static_cast<float>(width) / static_cast<float>(tw);
    vMax = static_cast<float>(height) / static_cast<float>(th);
}

Image::~Image() { glDeleteTextures(1, &texture); }

// Binding is recorded with the quads; the texture is bound when the frame is drawn.
void Image::bind() const { setBoundTexture(texture, serial); }

void Image::draw(int x, int y) const { draw(static_cast<float>(x), static_cast<float>(y)); }

void Image::draw(float x, float y) const {
    draw(x, y, static_cast<float>(width), static_cast<float>(height));
}

void Image::draw(const vec2& pos, const vec2& size) const { draw(pos.x, pos.y, size.x, size.y); }

void Image::draw(float x, float y, float w, float h) const {
    bind();
    drawTexturedQuad(x, y, w, h, uMax, vMax);
}

void drawTexturedQuad(float x, float y, float w, float h, float u, float v) {
    recordQuad(x, y, w, h, u, v);
}
