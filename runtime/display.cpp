/*
 * Maps the logical screen onto a window of changing size and passes drawing requests on to the
 * frame recorder and renderer. followWindowSize ties the parts together: it compares the window's
 * drawing size with the remembered one, fits the letterbox, then hands that to the drawing area
 * and picks the picture set. Pointer mapping can use the same stored letterbox through
 * currentLetterbox, so it agrees with what is drawn.
 */
#include "runtime/display.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <utility>

#include "runtime/frame.h"
#include "runtime/image.h"
#include "runtime/loop.h"
#include "runtime/platform.h"
#include "runtime/renderer.h"
#include "runtime/sound.h"
#include "runtime/window.h"

// The scaling below divides by these, so both must be positive before a window is fitted.
int screenWidth = 0;
int screenHeight = 0;

namespace {

unsigned char marginColour[3] = {0, 0, 0};
int drawableWidth = 0, drawableHeight = 0;
Letterbox shownBox;  // where the logical screen lies now; empty before a window
Platform* current = nullptr;

// The smallest picture set at least as fine as the scale.
int pictureSetFor(const Letterbox& box) {
    double scale = static_cast<double>(box.width) / screenWidth;
    // A scale of 1.5 takes set 2; anything above 2 takes set 3.
    return scale <= 1 ? 1 : scale <= 2 ? 2 : 3;
}

}  // namespace

void showFrame() { renderer().show(changedWindowParts()); }

void setMarginColour(const unsigned char colour[3]) { std::copy_n(colour, 3, marginColour); }

// A zero size matches no real window, so the next followWindowSize does its update, though without
// calling windowFollowNewSize.
void forgetDrawingSize() { drawableWidth = drawableHeight = 0; }

Platform& platform() { return current ? *current : windowPlatform(); }
void setPlatform(Platform* replacement) { current = replacement; }

void fatalError(const std::string& message) {
    // What can be stored is stored first; once, should storing itself end up here.
    keepBeforeEnd();
    shutdownAudio();
    std::fprintf(stderr, "varnok: %s\n", message.c_str());
    std::fflush(stdout);
    std::exit(1);
}

std::string wrappedText(const std::string& message, size_t width) {
    std::string text;
    size_t lineLength = 0;
    std::istringstream words(message);
    for (std::string word; words >> word;) {
        // The 1 is the joining space: at width 10, two five-letter words need 11 and are split.
        if (lineLength > 0 && lineLength + 1 + word.size() > width) {
            text += '\n';
            lineLength = 0;
        } else if (lineLength > 0) {
            text += ' ';
            ++lineLength;
        }
        text += word;
        lineLength += word.size();
    }
    return text;
}

Letterbox fitLogicalScreen(int windowWidth, int windowHeight) {
    windowWidth = std::max(windowWidth, 1);
    windowHeight = std::max(windowHeight, 1);
    Letterbox box;
    // Compared as cross products, so an exact scale gives exact sizes.
    if (static_cast<long>(windowWidth) * screenHeight <= static_cast<long>(windowHeight) * screenWidth) {
        box.width = windowWidth;
        // Doubling and adding the divisor rounds to nearest: for a 640x480 screen, width 1001
        // gives height 751, not 750.
        box.height =
            static_cast<int>((static_cast<long>(windowWidth) * screenHeight * 2 + screenWidth) / (2 * screenWidth));
    } else {
        box.height = windowHeight;
        box.width =
            static_cast<int>((static_cast<long>(windowHeight) * screenWidth * 2 + screenHeight) / (2 * screenHeight));
    }
    box.width = std::clamp(box.width, 1, windowWidth);
    box.height = std::clamp(box.height, 1, windowHeight);
    box.x = (windowWidth - box.width) / 2;
    box.y = (windowHeight - box.height) / 2;
    return box;
}

double defaultWindowScale(int usableWidth, int usableHeight) {
    // On a 1920x1080 area a 640x480 screen fits 1.91 times, which is floored to 1.5.
    double fit = std::min(0.85 * usableWidth / screenWidth, 0.85 * usableHeight / screenHeight);
    if (fit < 1) return std::max(fit, 0.25);
    return std::floor(fit * 2) / 2;
}

void followWindowSize() {
    if (!windowOpen()) return;
    int width = 0, height = 0;
    windowDrawingSize(width, height);
    // Lost pixels force the update even at an unchanged size.
    if (width == drawableWidth && height == drawableHeight && !windowPixelsLost()) return;
    if (drawableWidth > 0) windowFollowNewSize();
    drawableWidth = width;
    drawableHeight = height;
    windowNoteSize();
    shownBox = fitLogicalScreen(width, height);
    setDrawingArea(width, height, shownBox, marginColour);
    // The flag is true below half scale, as with a 300-pixel box for a 640-pixel screen.
    usePictureSet(windowPictureSet(pictureSetFor(shownBox)), shownBox.width * 2 < screenWidth);
}

Letterbox currentLetterbox() { return shownBox; }

bool framesShownInParts() { return renderer().showsInParts(); }

bool logicalPixelUnder(const Letterbox& box, int x, int y, int& logicalX, int& logicalY) {
    if (box.width <= 0 || box.height <= 0) {
        logicalX = x;
        logicalY = y;
        return true;
    }
    // The logical pixel under the window pixel, rounding down on both sides of 0.
    auto under = [](int at, int origin, int size, int logicalSize) {
        long offset = static_cast<long>(at - origin) * logicalSize;
        // Plain division would turn -640 / 1280 into 0, putting a margin pixel on the screen; this
        // gives -1.
        return static_cast<int>(offset >= 0 ? offset / size : -((-offset + size - 1) / size));
    };
    int lx = under(x, box.x, box.width, screenWidth);
    int ly = under(y, box.y, box.height, screenHeight);
    logicalX = std::clamp(lx, 0, screenWidth - 1);
    logicalY = std::clamp(ly, 0, screenHeight - 1);
    return lx == logicalX && ly == logicalY;
}

void setup2D() { followWindowSize(); }

void clearColourBuffer() { recordClear(); }

void finishDrawing(bool show) {
    renderer().finish();
    if (show) showFrame();
}

Pixels readFramebuffer() {
    // Drawing is only recorded until flushed, so without this the copy would lack the newest
    // commands.
    flushRecordedDrawing();
    return renderer().readBack();
}
