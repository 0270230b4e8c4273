// Pictures, frames, the pointer and board drawing in a real window, read back pixel by pixel.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <regex>

#include "game/assets.h"
#include "game/boardview.h"
#include "game/puzzleinplay.h"
#include "game/text.h"
#include "progress/record.h"
#include "puzzle/board.h"
#include "runtime/display.h"
#include "runtime/frame.h"
#include "runtime/gl_renderer.h"
#include "runtime/image.h"
#include "runtime/loop.h"
#include "runtime/renderer.h"
#include "tests/gl/fixture_assets.h"
#include "tests/harness/game_folder.h"
#include "tests/harness/scripted_platform.h"

namespace fs = std::filesystem;

namespace {

struct Pixel {
    int r, g, b;
    bool operator==(const Pixel&) const = default;
};
std::ostream& operator<<(std::ostream& out, const Pixel& p) {
    return out << "(" << p.r << "," << p.g << "," << p.b << ")";
}

// Shows the frame drawn so far, as the loop does after a pass.
void present() { platform().swapBuffers(submitFrame()); }

Pixel at(const Pixels& frame, int x, int y) {
    const unsigned char* p = &frame.rgba[(static_cast<size_t>(y) * frame.width + x) * 4];
    return {p[0], p[1], p[2]};
}
Pixel of(Colour c) { return {c.r, c.g, c.b}; }

// One folder of fixture pictures for the whole run; the shared pictures load once.
class DrawingTest : public testing::Test {
protected:
    static void SetUpTestSuite() {
        folder = fs::temp_directory_path() / ("varnok-gl-" + std::to_string(getpid()));
        fs::create_directories(folder);
        fs::current_path(folder);
        writeFixtureAssets();
        openTestWindow();
        assets = new Assets;
    }
    static void TearDownTestSuite() {
        delete assets;
        fs::remove_all(folder);
    }
    void SetUp() override {
        progress = ProgressRecord();
        clearScreen();
    }

    static void writePicture(const std::string& name, int w, int h, std::function<void(int, int, unsigned char*)> f) {
        Pixels p;
        p.width = w;
        p.height = h;
        p.rgba.resize(static_cast<size_t>(w) * h * 4);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) f(x, y, &p.rgba[(static_cast<size_t>(y) * w + x) * 4]);
        ASSERT_EQ(encodePng(name, p), "");
    }

    void startLevel(int index) {
        puzzle.openLevel(index);
        view.layOut();
        view.updateMatches();
    }
    // Level `index` with the line under `press` set moving by a drag of `drag`.
    void startSliding(int index, ivec2 press, ivec2 drag) {
        startLevel(index);
        view.press(press);
        view.moveTo(press + drag);
        ASSERT_TRUE(view.sliding());
    }
    Pixel cell(const Pixels& frame, int r, int c) {
        return at(frame, view.boardLeft() + c * view.tileSize() + view.tileSize() / 2,
                  view.boardTop() + r * view.tileSize() + view.tileSize() / 2);
    }

    static fs::path folder;
    static Assets* assets;
    PuzzleInPlay puzzle;
    BoardView view{*assets, puzzle};
};
fs::path DrawingTest::folder;
Assets* DrawingTest::assets = nullptr;

}  // namespace

TEST_F(DrawingTest, PicturesLandWhereDrawnAtTheirSize) {
    if (const char* asked = std::getenv("VARNOK_RENDERER")) {
        ASSERT_STREQ(renderer().name(), asked) << "the tests run on the path they are named for";
    }
    // 5x3 picture: red with a transparent middle column.
    writePicture("odd.png", 5, 3,
                 [](int x, int, unsigned char* p) { p[0] = 255, p[1] = 0, p[2] = 0, p[3] = x == 2 ? 0 : 255; });
    Image blue("gfx/tiles/a.png");
    Image odd("odd.png");
    blue.draw(0, 0);
    odd.draw(100, 50);
    odd.draw(200.0f, 50.0f, 50.0f, 30.0f);  // stretched tenfold: only the picture's own texels show
    Pixels frame = readFramebuffer();
    const Pixel red{255, 0, 0}, black{0, 0, 0};
    EXPECT_EQ(at(frame, 0, 0), of(tileColour('A', false)));
    EXPECT_EQ(at(frame, 63, 63), of(tileColour('A', false)));
    EXPECT_EQ(at(frame, 64, 64), black);
    EXPECT_EQ(at(frame, 100, 50), red);
    EXPECT_EQ(at(frame, 104, 52), red);
    EXPECT_EQ(at(frame, 102, 51), black) << "alpha 0 leaves what was below";
    EXPECT_EQ(at(frame, 105, 50), black);
    EXPECT_EQ(at(frame, 100, 53), black);
    // Texel centres of the stretched copy (linear filtering blends between them).
    EXPECT_GT(at(frame, 205, 65).r, 220);
    EXPECT_LT(at(frame, 225, 65).r, 40);
    EXPECT_GT(at(frame, 245, 75).r, 200) << "the stretched quad ends at the picture's edge, not the texture's";
    EXPECT_EQ(at(frame, 251, 50), black);
}

TEST_F(DrawingTest, SeeThroughPicturesBlendOverWhatIsBelow) {
    // Strips of one colour at five alphas over the blue tile, once and stacked
    // three times (as the victory stacks its dimmers): each pixel is
    // source * alpha + below * (1 - alpha), rounded either way.
    const int alphas[] = {0, 64, 128, 200, 255};
    writePicture("strips.png", 50, 10, [&](int x, int, unsigned char* p) {
        p[0] = 250, p[1] = 120, p[2] = 10, p[3] = static_cast<unsigned char>(alphas[x / 10]);
    });
    Image tile("gfx/tiles/a.png"), strips("strips.png");
    tile.draw(0, 0);
    strips.draw(5, 5);
    for (int k = 0; k < 3; ++k) strips.draw(5, 40);
    Pixels frame = readFramebuffer();
    const Pixel below = of(tileColour('A', false));
    for (int s = 0; s < 5; ++s) {
        SCOPED_TRACE(testing::Message() << "alpha " << alphas[s]);
        const double a = alphas[s] / 255.0;
        for (int layers : {1, 3}) {
            double r = below.r, g = below.g, b = below.b;
            for (int k = 0; k < layers; ++k)
                r = 250 * a + r * (1 - a), g = 120 * a + g * (1 - a), b = 10 * a + b * (1 - a);
            Pixel p = at(frame, 5 + s * 10 + 5, layers == 1 ? 10 : 45);
            EXPECT_NEAR(p.r, r, layers) << layers << " layers";
            EXPECT_NEAR(p.g, g, layers) << layers << " layers";
            EXPECT_NEAR(p.b, b, layers) << layers << " layers";
        }
    }
}

// The CPU's blend rounds source * alpha + below * (1 - alpha) to the nearest level,
// every pixel alike: each alpha over many colours, runs of opaque, clear and mixed
// texels that start and end at every offset, and a picture of one see-through colour,
// so that no way through a row (copied, skipped or blended) rounds otherwise.
TEST_F(DrawingTest, OnTheCPUPathEveryBlendedPixelIsRoundedExactly) {
    if (std::string(renderer().name()) != "software") GTEST_SKIP() << "the GL rounds as its driver does";
    const int width = 263, height = 6;
    auto source = [](int x, int y, unsigned char* p) {
        p[0] = static_cast<unsigned char>(x * 7 + y * 31), p[1] = static_cast<unsigned char>(x * 13 + y * 5);
        p[2] = static_cast<unsigned char>(255 - x - y * 40);
        const int run = x / ((y - 2) * 4 + 5) % 3;  // rows 3 to 5: runs of 9, 13 and 17 texels
        p[3] = static_cast<unsigned char>(y < 3 ? (x + y * 85) % 256 : run == 0 ? 255 : run == 1 ? 0 : x * 11 % 256);
    };
    auto veil = [](int, int, unsigned char* p) { p[0] = 10, p[1] = 200, p[2] = 90, p[3] = 100; };
    auto below = [](int x, int y, unsigned char* p) {
        p[0] = static_cast<unsigned char>(x * 3 + y * 17), p[1] = static_cast<unsigned char>(250 - x * 5);
        p[2] = static_cast<unsigned char>(x * y), p[3] = 255;
    };
    writePicture("ramp.png", width, height, source);
    writePicture("veil.png", 41, 2, veil);
    writePicture("under.png", width + 8, height + 2, below);
    Image under("under.png"), ramp("ramp.png"), oneColour("veil.png");
    under.draw(0, 100);
    ramp.draw(3, 100);
    oneColour.draw(5, 100 + height);
    under.draw(0, 120);
    ramp.draw(-7, 120);  // its rows begin off the window, inside their first runs
    Pixels frame = readFramebuffer();
    int wrong = 0;
    auto check = [&](const std::function<void(int, int, unsigned char*)>& drawn, int x0, int y0, int w, int h) {
        for (int y = 0; y < h; ++y)
            for (int x = std::max(0, -x0); x < w; ++x) {
                unsigned char s[4], d[4];
                drawn(x, y, s);
                below(x + x0, (y + y0) % 20, d);
                auto mixed = [&](int c) {
                    return static_cast<int>(std::lround((s[c] * s[3] + d[c] * (255 - s[3])) / 255.0));
                };
                const Pixel expected{mixed(0), mixed(1), mixed(2)}, shown = at(frame, x + x0, y + y0);
                if (shown != expected && ++wrong <= 5)
                    ADD_FAILURE() << "texel (" << x << "," << y << ") alpha " << int(s[3]) << ": " << shown << ", not "
                                  << expected;
            }
    };
    check(source, 3, 100, width, height);
    check(veil, 5, 100 + height, 41, 2);
    check(source, -7, 120, width, height);
    EXPECT_EQ(wrong, 0);
}

TEST_F(DrawingTest, TexturesArePaddedOnlyWhereTheGLNeedsIt) {
    if (std::string(renderer().name()) != "gl") GTEST_SKIP() << "the CPU keeps pictures at their size";
    EXPECT_FALSE(texturesPadded()) << "any OpenGL from 2.0 takes textures of any size";
    writePicture("wide.png", 600, 300, [](int, int, unsigned char* p) { p[3] = 255; });
    {
        Image plain("wide.png");
        EXPECT_FLOAT_EQ(plain.uMax, 1);
        EXPECT_FLOAT_EQ(plain.vMax, 1);
    }
    EXPECT_EQ(uploadScratchSize(), 0) << "unpadded textures need no cleared buffer";
    // Padded, as on a GL without textures of any size: the zero buffer grows only
    // for a larger texture.
    padTextures(true);
    { Image small("gfx/0.png"); }
    int before = uploadScratchSize();
    EXPECT_GT(before, 0);
    { Image small("gfx/0.png"); }
    EXPECT_EQ(uploadScratchSize(), before);
    {
        Image wide("wide.png");
        EXPECT_FLOAT_EQ(wide.uMax, 600.0f / 1024);
    }
    EXPECT_EQ(uploadScratchSize(), 1024 * 512);
    padTextures(false);
}

// A finer set's picture that is missing, or not exactly that many times larger,
// gives way to the plain one; one note per set says so.
TEST_F(DrawingTest, AFinePictureMissingOrOfTheWrongSizeGivesWayToThePlainOne) {
    auto red = [](int, int, unsigned char* p) { p[0] = 200, p[1] = p[2] = 0, p[3] = 255; };
    for (const char* name : {"gfx/fine.png", "gfx/missing.png", "gfx/wrong.png"}) writePicture(name, 4, 2, red);
    fs::create_directories("gfx/2x");
    fs::create_directories("gfx/3x");
    writePicture("gfx/2x/fine.png", 8, 4, red);
    writePicture("gfx/2x/wrong.png", 12, 6, red);  // the 3x size in the 2x folder
    writePicture("gfx/3x/fine.png", 12, 6, red);
    writePicture("gfx/3x/wrong.png", 8, 4, red);
    Image fine("gfx/fine.png"), missing("gfx/missing.png"), wrong("gfx/wrong.png");
    for (int set : {2, 3}) {
        SCOPED_TRACE(testing::Message() << "set " << set);
        testing::internal::CaptureStderr();
        usePictureSet(set);
        const std::string said = testing::internal::GetCapturedStderr();
        EXPECT_EQ(fine.fileInUse(), picturePathInSet("gfx/fine.png", set));
        EXPECT_EQ(missing.fileInUse(), "gfx/missing.png");
        EXPECT_EQ(wrong.fileInUse(), "gfx/wrong.png");
        for (const Image* image : {&fine, &missing, &wrong}) {
            EXPECT_EQ(image->width, 4) << "a picture keeps its size in logical pixels";
            EXPECT_EQ(image->height, 2);
        }
        // The fixture's other pictures have no finer set either: the note names the
        // first picture that fell back, and comes once.
        const std::string folder = "gfx/" + std::to_string(set) + "x/";
        const std::regex note("varnok: cannot use picture \"" + folder +
                              "[^\"]+\": [^\n]+; such pictures come from \"gfx/[^\"]+\" and its folder\n");
        EXPECT_TRUE(std::regex_match(said, note)) << said;
    }
    usePictureSet(1);
    EXPECT_EQ(fine.fileInUse(), "gfx/fine.png");
}

TEST_F(DrawingTest, AFrameWithAClearMiddleDrawsTheSamePixelsAsOneWholeQuad) {
    // A frame whose edges fade out and whose middle is clear, over a pattern that
    // shows any pixel blended twice or not at all; at scale 1, and at 2.5 from the 3x set.
    // Opaque to 20 logical pixels in, clear from 49 in (from texel 147 in the 3x picture).
    auto frameTexel = [](int x, int y, int w, int h, unsigned char* p) {
        double edge = std::min({x, y, w - 1 - x, h - 1 - y}) * 320.0 / w;
        p[0] = static_cast<unsigned char>(x * 255 / w), p[1] = static_cast<unsigned char>(y * 255 / h), p[2] = 90;
        p[3] = static_cast<unsigned char>(std::clamp(static_cast<int>(std::ceil((49 - edge) * 9)), 0, 255));
    };
    writePicture("gfx/fading.png", 320, 480, [&](int x, int y, unsigned char* p) { frameTexel(x, y, 320, 480, p); });
    fs::create_directories("gfx/3x");
    writePicture("gfx/3x/fading.png", 960, 1440,
                 [&](int x, int y, unsigned char* p) { frameTexel(x, y, 960, 1440, p); });
    const unsigned char black[3] = {0, 0, 0};
    for (int scale2 : {2, 5}) {
        SCOPED_TRACE(testing::Message() << "scale " << scale2 / 2.0);
        setWindowSize(160 * scale2, 240 * scale2);
        followWindowSize();
        Image frame("gfx/fading.png");
        // The clear middle, less the filter's margin of 8 texels, in whole logical pixels.
        const int in = scale2 == 2 ? 49 + 8 : (147 + 8 + 2) / 3;
        EXPECT_EQ(frame.holeLeft, in);
        EXPECT_EQ(frame.holeTop, in);
        EXPECT_EQ(frame.holeRight, 320 - in);
        EXPECT_EQ(frame.holeBottom, 480 - in);
        Image tile("gfx/tiles/a.png");
        // At its own size, and enlarged as the intro's shutters are.
        for (const float grow : {0.0f, 130.0f}) {
            const float x = -grow / 2, y = -grow * 0.75f, w = 320 + grow, h = 480 + grow * 1.5f;
            auto draw = [&](bool whole) {
                setDrawingArea(160 * scale2, 240 * scale2, currentLetterbox(), black);
                clearScreen();
                for (int k = 0; k < 40; ++k)
                    tile.draw(static_cast<float>(k * 37 % 300), static_cast<float>(k * 53 % 460));
                if (whole) {
                    frame.bind();
                    recordQuad(x, y, w, h, 0, 0, frame.uMax, frame.vMax);
                } else {
                    frame.draw(x, y, w, h);
                }
                flushRecordedDrawing();
                return readFramebuffer();
            };
            Pixels inBands = draw(false), asOne = draw(true);
            ASSERT_EQ(inBands.rgba.size(), asOne.rgba.size());
            EXPECT_TRUE(inBands.rgba == asOne.rgba) << "enlarged by " << grow;
        }
    }
    setWindowSize(320, 480);
    followWindowSize();
}

TEST_F(DrawingTest, ThePointerIsTheCursorPictureAndMovingItDrawsNoFrame) {
    ScriptedPlatform sp;
    // A screen that moves by itself, so every pass draws its frame without waiting for input.
    struct BlankScreen : LoopClient {
        void handle(const Event&) override {}
        void update(int) override {}
        void draw() override { clearScreen(); }
        bool animating() const override { return true; }
        int wakeTick(int now) const override { return now + 1; }
        void keep() override {}
    } client;
    Loop loop(client);
    Image cursor("gfx/cursor.png");
    loop.setPointerPicture(&cursor, 14, 14);
    sp.setMouse(150, 220);
    loop.pass();
    // The window system draws the cursor picture, pointing with its hot spot.
    const Pixels& pointer = sp.pointerPicture;
    ASSERT_EQ(pointer.width, 32);
    ASSERT_EQ(sp.pointerHotX, 14);
    ASSERT_EQ(sp.pointerHotY, 14);
    EXPECT_EQ(pointer.rgba[(14 * 32 + 14) * 4 + 3], 255);
    EXPECT_EQ(pointer.rgba[(14 * 32 + 13) * 4 + 3], 0);
    Pixels frame;
    sp.beforeSwap = [&] { frame = readFramebuffer(); };
    loop.pass();
    EXPECT_EQ(at(frame, 150, 220), (Pixel{0, 0, 0})) << "the frame leaves the cursor out";
    int changed = sp.changedFrames;
    for (int x : {151, 160, 200, 10}) {
        sp.setMouse(x, 220);
        loop.pass();
    }
    EXPECT_EQ(sp.changedFrames, changed) << "moving the pointer over a screen at rest draws nothing";
}

TEST_F(DrawingTest, AFrameLikeTheOneOnScreenIsNotDrawnAgain) {
    ScriptedPlatform sp;
    Pixels shown;
    sp.beforeSwap = [&] { shown = readFramebuffer(); };
    auto frameWith = [](const Image& picture) {
        clearScreen();
        picture.draw(10, 10);
        present();
    };
    present();  // settles what earlier tests drew without presenting
    sp.changedFrames = 0;
    {
        Image a("gfx/tiles/a.png");
        frameWith(a);
        frameWith(a);
        EXPECT_EQ(sp.changedFrames, 1);
        EXPECT_EQ(at(shown, 20, 20), of(tileColour('A', false))) << "the back buffer still holds the frame";
    }
    Image b("gfx/tiles/b.png");  // GL may hand the freed texture name to the new picture
    frameWith(b);
    EXPECT_EQ(sp.changedFrames, 2);
    EXPECT_EQ(at(shown, 20, 20), of(tileColour('B', false)));
    frameWith(b);
    EXPECT_EQ(sp.changedFrames, 2) << "the same frame again";
}

TEST_F(DrawingTest, LayersRepeatedFromFrameToFrameAreCopiedExactly) {
    ScriptedPlatform sp;
    present();
    Image board("gfx/gameboard.png"), dimmer("gfx/dimmer.png"), tile("gfx/tiles/a.png");
    auto drawFrame = [&](int tileX) {
        clearScreen();
        for (int k = 0; k < 3; ++k) board.draw(0, 0);
        for (int k = 0; k < 8; ++k) dimmer.draw(0.0f, 0.0f, 320.0f, 480.0f);
        tile.draw(tileX, 100);
    };
    drawFrame(50);
    Pixels reference = readFramebuffer();  // read early, so drawn command by command
    present();
    Pixels shown;
    sp.beforeSwap = [&] { shown = readFramebuffer(); };
    drawFrame(60);  // repeats the board and the dimmers: they are kept as a copy
    present();
    clearScreen();  // something else in between, so the copy must cover it exactly
    tile.draw(0, 0, 320.0f, 480.0f);
    present();
    drawFrame(50);  // drawn from the copy
    present();
    ASSERT_EQ(shown.rgba.size(), reference.rgba.size());
    size_t belowCursor = 32 * 320 * 4;  // the pointer rests at (0, 0)
    EXPECT_TRUE(std::equal(shown.rgba.begin() + belowCursor, shown.rgba.end(), reference.rgba.begin() + belowCursor));
    EXPECT_EQ(at(shown, 60, 110), at(reference, 60, 110));
    EXPECT_NE(at(shown, 60, 110), at(shown, 10, 110)) << "the tile is there";
}

TEST_F(DrawingTest, AFrameRedrawnWhereItChangedEqualsOneDrawnWhole) {
    // Frames of a moving line, a tile on top that moves and one that comes and
    // goes: each one, drawn only where it differs from the last, against the same
    // frame drawn from nothing.
    const struct {
        const char* name;
        ivec2 press, drag;
    } cases[] = {{"row 1 right", {96, 224}, {30, 0}}, {"column 0 up", {96, 224}, {0, -30}}};
    Image tile("gfx/tiles/a.png");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedPlatform sp;
        Pixels shown;
        sp.beforeSwap = [&] { shown = readFramebuffer(); };
        ASSERT_NO_FATAL_FAILURE(startSliding(0, c.press, c.drag));
        auto drawFrame = [&](int step) {
            clearScreen();
            view.draw();
            tile.draw(static_cast<float>(step * 7) + 0.5f, 300.25f, 40.0f, 40.0f);
            if (step % 3 == 0) tile.draw(200, 20);
            present();
        };
        for (int step = 0; step < 12; ++step) {
            view.step();
            drawFrame(step);
            Pixels partly = shown;
            const unsigned char black[3] = {0, 0, 0};
            setDrawingArea(320, 480, currentLetterbox(), black);  // forgets what was drawn
            drawFrame(step);
            ASSERT_EQ(partly.rgba.size(), shown.rgba.size());
            ASSERT_TRUE(partly.rgba == shown.rgba) << "step " << step;
        }
        view.release();
        view.finish();
    }
}

// Under X with a software renderer, a frame in which a row moves reaches the window
// as that row's strip alone.
TEST_F(DrawingTest, AMovingRowReachesTheWindowAsItsStrip) {
    EXPECT_TRUE(framesShownInParts());
    ScriptedPlatform sp;
    present();  // settles what earlier tests drew without presenting
    ASSERT_NO_FATAL_FAILURE(startSliding(0, {96, 224}, {30, 0}));
    clearScreen();
    view.draw();
    present();
    for (int step = 0; step < 3; ++step) {
        view.step();
        clearScreen();
        view.draw();
        present();
        const std::vector<WindowRect>& parts = changedWindowParts();
        ASSERT_EQ(parts.size(), 1u);
        const WindowRect& strip = parts[0];
        const int rowTop = view.boardTop() + view.tileSize(), rowBottom = rowTop + view.tileSize();
        EXPECT_LE(strip.y, rowTop);
        EXPECT_GE(strip.y + strip.height, rowBottom);
        EXPECT_LE(strip.height, view.tileSize() + 4) << "one row and a pixel's rounding each side";
    }
    view.release();
    view.finish();
}

TEST_F(DrawingTest, TilesLitUnlitAndDuringASlide) {
    startLevel(0);  // _FM / MO_ / _R_ against _F_ / MOM / _R_
    view.draw();
    Pixels frame = readFramebuffer();
    EXPECT_EQ(cell(frame, 0, 0), of(tileColour('_', true)));
    EXPECT_EQ(cell(frame, 0, 1), of(tileColour('F', true)));
    EXPECT_EQ(cell(frame, 0, 2), of(tileColour('M', false)));
    EXPECT_EQ(cell(frame, 1, 2), of(tileColour('_', false)));
    EXPECT_EQ(cell(frame, 2, 1), of(tileColour('R', true)));

    // Row 2 starts moving right: its tiles turn unlit though they match; others stay lit.
    view.press(ivec2(160, 288));
    view.moveTo(ivec2(180, 288));
    ASSERT_TRUE(view.sliding());
    for (int k = 0; k < 8; ++k) view.step();  // 16 pixels along
    view.updateMatches();
    clearScreen();
    view.draw();
    frame = readFramebuffer();
    EXPECT_EQ(at(frame, 64 + 32 + 16, 288), of(tileColour('_', false)));
    EXPECT_EQ(at(frame, 128 + 32 + 16, 288), of(tileColour('R', false)));
    EXPECT_EQ(at(frame, 64 + 8, 288), of(tileColour('_', false))) << "the ghost enters from the left";
    EXPECT_EQ(cell(frame, 0, 1), of(tileColour('F', true)));
    view.release();
    view.finish();
    view.updateMatches();
}

TEST_F(DrawingTest, TheGhostShowsTheLetterThatWrapsIn) {
    // Level 1 starts as _FM / MO_ / _R_: row 0 and column 2 have different letters at their ends.
    // 8 steps in, 16 pixels of the ghost have entered the 3x3 window (64, 128)-(255, 319).
    const struct {
        const char* name;
        ivec2 press, drag, ghostPixel;
        char ghost;
    } cases[] = {
        {"row 0 right", {96, 160}, {30, 0}, {64 + 8, 160}, 'M'},
        {"row 0 left", {96, 160}, {-30, 0}, {255 - 8, 160}, '_'},
        {"column 2 down", {224, 160}, {0, 30}, {224, 128 + 8}, '_'},
        {"column 2 up", {224, 160}, {0, -30}, {224, 319 - 8}, 'M'},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NO_FATAL_FAILURE(startSliding(0, c.press, c.drag));
        for (int k = 0; k < 8; ++k) view.step();
        clearScreen();
        view.draw();
        Pixels frame = readFramebuffer();
        EXPECT_EQ(at(frame, c.ghostPixel.x, c.ghostPixel.y), of(tileColour(c.ghost, false)));
        view.release();
        view.finish();
    }
}

TEST_F(DrawingTest, ShuttersFrameUndoOffAndLevelNumber) {
    startLevel(0);
    view.draw();
    Pixels frame = readFramebuffer();
    // Where only bigger boards reach, the shutter of the smallest such board is on top.
    EXPECT_EQ(at(frame, 100, 110), of(shutterColour(3)));
    EXPECT_EQ(at(frame, 40, 100), of(shutterColour(2)));
    EXPECT_EQ(at(frame, 40, 70), of(shutterColour(1)));
    EXPECT_EQ(at(frame, 40, 40), of(shutterColour(0)));
    EXPECT_EQ(at(frame, 10, 10), of(frameColour));
    EXPECT_EQ(at(frame, 150, 440), of(butterflyOffColour)) << "empty history: undo shown disabled";
    EXPECT_EQ(at(frame, 285, 10), of(digitColour(1)));
    EXPECT_EQ(at(frame, 295, 10), of(frameColour));

    struct Case {
        int level;
        int first, second;  // second -1: one digit
    };
    for (Case c : {Case{6, 7, -1}, Case{9, 1, 0}, Case{74, 7, 5}}) {
        startLevel(c.level);
        puzzle.play().board.history.push_back(Move{});
        clearScreen();
        view.draw();
        frame = readFramebuffer();
        EXPECT_EQ(at(frame, 285, 10), of(digitColour(c.first))) << "level " << c.level + 1;
        EXPECT_EQ(at(frame, 295, 10), c.second < 0 ? of(frameColour) : of(digitColour(c.second)));
        EXPECT_EQ(at(frame, 150, 440), of(frameColour)) << "undo enabled once there is a slide";
    }
    // A 9x6 level has no shutters: its corner tile shows.
    EXPECT_EQ(at(frame, 40, 40), cell(frame, 0, 0));
}

TEST_F(DrawingTest, TextIsSetByItsInkAlignedAndWrapped) {
    // Ink columns of one row of the frame in [from, to), as a string of '#', 'g' (gold) and '.'.
    auto row = [](const Pixels& frame, int y, int from, int to) {
        std::string seen;
        for (int x = from; x < to; ++x) {
            const Pixel p = at(frame, x, y);
            seen += p == of(typeColour(false)) ? '#' : p == of(typeColour(true)) ? 'g' : '.';
        }
        return seen;
    };
    auto ink = [](char c, char mark) { return std::string(static_cast<size_t>(typeInkWidth(c)), mark); };
    // "Ab c": each character's ink, a column apart; the space four columns wide.
    const std::string set = ink('A', '#') + "." + ink('b', '#') + "....." + ink('c', '#');
    EXPECT_FLOAT_EQ(textWidth(*assets, "Ab c"), static_cast<float>(set.size()));
    EXPECT_FLOAT_EQ(textWidth(*assets, "Ab c", 2), 2.0f * static_cast<float>(set.size()));
    drawText(*assets, "Ab c", 10, 100);
    drawText(*assets, "Ab c", 300, 130, {TextAlign::Right, 1, TextTone::Gold});
    drawText(*assets, "Ab c", 160, 160, {TextAlign::Centre});
    drawText(*assets, "\xc3\xa9", 10, 190);  // not ASCII: one '?'
    Pixels frame = readFramebuffer();
    EXPECT_EQ(row(frame, 105, 9, 11 + static_cast<int>(set.size())), "." + set + ".");
    EXPECT_EQ(row(frame, 99, 10, 10 + static_cast<int>(set.size())), std::string(set.size(), '.'))
        << "the ink starts a few rows below the line's top";
    std::string gold = set;
    std::replace(gold.begin(), gold.end(), '#', 'g');
    EXPECT_EQ(row(frame, 135, 300 - static_cast<int>(set.size()) - 1, 301), "." + gold + ".");
    const int centredLeft = 160 - static_cast<int>(set.size()) / 2;
    EXPECT_EQ(row(frame, 165, centredLeft, centredLeft + static_cast<int>(set.size())), set);
    EXPECT_EQ(row(frame, 195, 10, 10 + typeInkWidth('?') + 1), ink('?', '#') + ".");

    // Lines no wider than asked, every word kept in order; a word too long alone is cut.
    const float width = textWidth(*assets, "tile slides");
    const std::vector<std::string> lines = wrapText(*assets, "tile slides  wrap round a grid", width);
    ASSERT_GE(lines.size(), 2u);
    std::string joined;
    for (const std::string& line : lines) {
        EXPECT_LE(textWidth(*assets, line), width) << line;
        joined += (joined.empty() ? "" : " ") + line;
    }
    EXPECT_EQ(lines.front(), "tile slides");
    EXPECT_EQ(joined, "tile slides wrap round a grid");
    const float narrow = textWidth(*assets, "abcd");
    const std::vector<std::string> cut = wrapText(*assets, "abcdefghij", narrow);
    ASSERT_GE(cut.size(), 3u);
    EXPECT_EQ(cut.front(), "abcd");
    std::string whole;
    for (const std::string& piece : cut) {
        EXPECT_LE(textWidth(*assets, piece), narrow) << piece;
        whole += piece;
    }
    EXPECT_EQ(whole, "abcdefghij");
}
