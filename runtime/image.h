#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "math/vec.h"

struct Pixels;

// One picture as one texture of the renderer in use; drawn as a quad in logical
// pixels with its top-left corner at the given point. Its size is that of
// the file at `path`, whichever picture set the texture comes from. A picture with
// a large see-through middle (a frame) is drawn at its own size as the four bands
// round that middle, which leaves the same pixels for less work.
class Image {
public:
    // Stops the game with a message naming the file if it cannot be decoded.
    // `drawnSmaller`: the picture is drawn smaller than its size (tiles), so it gets
    // mipmaps; others get them only while the whole screen is shown below half size.
    explicit Image(const char* path, bool drawnSmaller = false);
    ~Image();
    Image(const Image&) = delete;
    Image& operator=(const Image&) = delete;

    void bind() const;
    // The file the texture was loaded from, in the picture set in use.
    const std::string& fileInUse() const { return loadedFrom; }
    void draw(int x, int y) const;
    void draw(float x, float y) const;
    void draw(const vec2& pos, const vec2& size) const;
    void draw(float x, float y, float w, float h) const;

    uint32_t texture = 0;
    int32_t width = 0;
    int32_t height = 0;
    float uMax = 0;
    float vMax = 0;
    uint64_t serial = 0;  // unique for the run, unlike the texture
    // The see-through middle skipped when drawn at its own size, in logical pixels
    // from the picture's top-left corner; empty for none.
    int holeLeft = 0, holeTop = 0, holeRight = 0, holeBottom = 0;
    // The columns that hold any visible pixel, in logical pixels from the left edge
    // (both 0 for a blank picture): what sets characters side by side by their ink.
    float inkLeft = 0, inkRight = 0;

private:
    friend void reloadPictures();
    void load();
    void findHole(const Pixels& pixels);
    void findInk(const Pixels& pixels);
    std::string path;
    std::string loadedFrom;
    bool drawnSmaller = false;
};

// A picture the game can do without: null, with the reason in `why`, when it cannot
// be decoded, where the constructor would stop the game.
std::unique_ptr<Image> loadOptionalImage(const char* path, bool drawnSmaller, std::string& why);

// Picture set `n` (1, 2 or 3) holds each picture drawn n times finer, in the folder
// "<n>x" inside the picture's top folder ("gfx/tiles/a.png" at 2x is
// "gfx/2x/tiles/a.png"). Switching sets reloads every live picture from the new set;
// a picture missing or of the wrong size there comes from set 1, with a note.
// `shrunk`: the logical screen is shown at under half its size, so that every
// picture is drawn smaller than its texels and needs mipmaps.
void usePictureSet(int n, bool shrunk = false);
int pictureSet();
std::string picturePathInSet(const std::string& path, int n);

// Loads every live picture again (into a renderer just put in place).
void reloadPictures();

// The smallest power of two >= n, for 1 <= n <= 2^30.
int nextPowerOfTwo(int n);
