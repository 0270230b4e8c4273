// The runtime layer's pure parts: vectors, texture sizes, the generator, the loop's
// input and clock rules, and the picture reader's limits.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <new>
#include <random>
#include <string>
#include <vector>

#include "math/random.h"
#include "math/vec.h"
#include "runtime/display.h"
#include "runtime/gl_renderer.h"
#include "runtime/image.h"
#include "runtime/loop.h"
#include "runtime/png_io.h"
#include "runtime/renderer.h"
#include "runtime/soft_renderer.h"
#include "tests/harness/files.h"
#include "tests/harness/scripted_platform.h"

// Drives the runtime layer's pieces directly, without a window or a real clock. The loop tests
// build a ScriptedPlatform, whose clock, mouse and input queue they set by hand, then a Loop over
// a RecordingClient, and step it with pass() to compare what the client was given. The table tests
// call one function per row, and the picture test gives header-only files to both PNG readers. The
// last test has the software renderer draw into a vector and compares pixels. The generator's seed
// and the logical screen size live outside the tests, so the tests that use them set them first.
TEST(Vectors, DefaultsAndArithmetic) {
    // Built over non-zero bytes, so only the members' own defaults can make them zero.
    alignas(vec2) unsigned char raw[3 * sizeof(vec2)];
    std::memset(raw, 0xAB, sizeof raw);
    vec2* positions = new (raw) vec2[3];
    // Left unset, x and y would both hold the bytes 0xABABABAB, a tiny negative float, and two
    // equal non-zero values cannot add up to exactly zero.
    for (int k = 0; k < 3; ++k) EXPECT_EQ(positions[k].x + positions[k].y, 0.0f);
    vec2 v(10, 20);
    v += vec2(0.5f, -1);
    EXPECT_FLOAT_EQ(v.x, 10.5f);
    EXPECT_FLOAT_EQ(v.y, 19.0f);
    ivec2 d = ivec2(5, 7) - ivec2(8, 2);
    EXPECT_EQ(d.x, -3);
    EXPECT_EQ(d.y, 5);
}

TEST(NextPowerOfTwo, Table) {
    // A power of two is its own answer, and one more moves to the next: 64 stays 64, 65 gives 128.
    // 1 << 30 is the largest power of two a 32-bit int holds, so the search must stop there
    // without doubling again.
    const int cases[][2] = {{1, 1}, {2, 2}, {3, 4}, {64, 64}, {65, 128}, {320, 512}, {480, 512}, {1 << 30, 1 << 30}};
    for (auto [n, expected] : cases) EXPECT_EQ(nextPowerOfTwo(n), expected) << n;
}

TEST(Random, ReferenceCheckValues) {
    const uint32_t key[4] = {0x123, 0x234, 0x345, 0x456};
    std::mt19937 reference;
    // The engine is the standard library's, so the five outputs depend on how InitByArraySeed
    // fills its state. The seed is a named variable because std::mt19937::seed takes a seed
    // sequence by non-const reference.
    InitByArraySeed seed(key, 4);
    reference.seed(seed);
    for (uint32_t expected : {1067595299u, 955945823u, 477289528u, 4107218783u, 4228976476u})
        EXPECT_EQ(reference(), expected);
}

TEST(Random, SeedSevenRepeats) {
    const int32_t expected[] = {560370651, 530868265, 64336328, 1939758760, 1129320680, 416634837};
    // The second round starts after six draws, so it matches only if seedRandom resets the whole
    // state and not just part of it.
    for (int round = 0; round < 2; ++round) {
        seedRandom(7);
        for (int32_t value : expected) EXPECT_EQ(nextRandom(), value) << "round " << round;
    }
}

namespace {

// What the loop hands its client, for the tests of its rules; `moving` makes it an
// animation with a frame every `frameTicks`.
struct RecordingClient : LoopClient {
    void handle(const Event& event) override { events.push_back(event); }
    void update(int now) override { updates.push_back(now); }
    void draw() override {}
    bool animating() const override { return moving; }
    // While moving, the next wake is counted from the tick passed in, so frameTicks = 2 at tick 51
    // asks for tick 53. At rest it is the fixed tick a test put in `wake`.
    int wakeTick(int now) const override { return moving ? now + frameTicks : wake; }
    void keep() override { ++keeps; }

    // The events since the last call, as letters: p press, m move, r release, k key.
    std::string taken() {
        std::string out;
        // The event's type is used as an index into the letters, so their order must follow the
        // order of the type values.
        for (const Event& e : events) out += "pmrkz"[e.type];
        // Emptied so that the next call reports just what came after this one; a test may also
        // call it merely to drop earlier events.
        events.clear();
        return out;
    }

    std::vector<Event> events;
    // Not emptied by taken(), so its size counts the updates since the client was made.
    std::vector<int> updates;
    bool moving = false;
    int frameTicks = 1;
    int wake = noWakeTick;
    int keeps = 0;
};

}  // namespace

TEST(Loop, CountsWholeTenMillisecondPeriodsFromItsFirstPass) {
    ScriptedPlatform sp;
    sp.now = 4000000000u;  // the clock wraps during the run
    sp.limit = 0xffffffffu;
    RecordingClient client;
    client.moving = true;
    Loop loop(client);
    loop.pass();
    // Ticks count from the loop's first pass, not from the platform's clock, so the first update
    // is at 0 even with the clock at 4000000000.
    EXPECT_EQ(client.updates, std::vector<int>{0});
    EXPECT_EQ(loop.input().ticks, 1) << "waited for the next tick";
    EXPECT_EQ(sp.now, 4000000010u) << "woke at the tick boundary";
    // The clock goes past 2^32 and starts again from zero. Unsigned subtraction still gives
    // 400000010 ms since the first pass, which is 40000001 whole periods of 10 ms.
    sp.now += 400000000u;
    loop.pass();
    EXPECT_EQ(client.updates.back(), 40000001);
}

TEST(Loop, AnAnimationGetsAFrameEachOfItsTicksAndASlowFrameIsNotMadeSlower) {
    ScriptedPlatform sp;
    RecordingClient client;
    client.moving = true;
    Loop loop(client);
    // The passes update at ticks 0 to 50, hence a difference of 50, and each ends with a sleep to
    // the next tick, hence 51 sleeps.
    for (int k = 0; k < 51; ++k) loop.pass();
    EXPECT_EQ(client.updates.back() - client.updates.front(), 50) << "one frame per tick";
    EXPECT_EQ(sp.sleeps, 51) << "one sleep per tick";
    client.frameTicks = 2;
    // Two passes are needed: the first runs at the tick already waited for under the old rate, and
    // its own wait is the first to last two ticks.
    loop.pass();
    loop.pass();
    EXPECT_EQ(client.updates.back() - client.updates[client.updates.size() - 2], 2) << "a frame every two ticks";
    client.frameTicks = 1;
    // Showing a frame now takes 35 ms, so the tick the client asked for, one later, has gone by
    // when the frame is done and there is nothing to sleep for.
    sp.swapCost = 35;
    const int sleeps = sp.sleeps;
    loop.pass();
    loop.pass();
    EXPECT_EQ(sp.sleeps, sleeps) << "no sleep after a frame that took three ticks and a half";
    EXPECT_GE(client.updates.back() - client.updates[client.updates.size() - 2], 3);
}

TEST(Loop, AtRestItWaitsForInputOrItsWakeAndAnswersAtOnce) {
    ScriptedPlatform sp;
    RecordingClient client;
    Loop loop(client);
    KeyPress tab;
    tab.key = Key::Tab;
    uint32_t keyAt = 0;
    // Runs inside the loop's own wait, when the scripted clock gets there, and notes the time so
    // that the answer's delay can be measured.
    sp.after(1000, [&] {
        keyAt = sp.now;
        sp.queue(InputEvent(tab));
    });
    const uint32_t restStart = sp.now;
    loop.pass();
    EXPECT_GE(keyAt - restStart, 900u) << "rested until the key came";
    EXPECT_LE(sp.now - keyAt, 10u) << "and answered it within a tick";
    // Ten seconds with nothing to do: a pass when the wake falls due, none before.
    client.wake = loop.input().ticks + 1000;
    // Handles the key that ended the first pass's rest, then rests in its turn until the wake set
    // above. The pass after it makes the third update.
    loop.pass();
    EXPECT_EQ(client.taken(), "k");
    loop.pass();
    ASSERT_EQ(client.updates.size(), 3u);
    EXPECT_GE(client.updates.back(), client.wake) << "no pass before the wake";
    // One tick of lateness is allowed, but no earliness.
    EXPECT_LE(client.updates.back(), client.wake + 1);
}

TEST(Loop, ButtonsArriveAsEventsInTheirOrderWherePressedAndReleased) {
    ScriptedPlatform sp;
    RecordingClient client;
    client.moving = true;
    Loop loop(client);
    loop.pass();
    // Drops whatever the first pass reported, so that the strings below hold the drag alone.
    client.taken();
    const InputEvent down{InputEvent::ButtonDown, 1}, up{InputEvent::ButtonUp, 1};
    // A whole drag between two passes: the press where it was made, then where it went.
    sp.setMouse(100, 200);
    sp.queue(down);
    // The mouse moves between the two button events, before the loop has looked at either. Each
    // button must keep the place it had when queued: move to 100, press, move to 150, release,
    // which reads \"mpmr\".
    sp.setMouse(150, 200);
    sp.queue(up);
    loop.pass();
    EXPECT_EQ(client.taken(), "mpmr");
    EXPECT_EQ(loop.input().pointer, ivec2(150, 200));
    loop.pass();
    EXPECT_EQ(client.taken(), "") << "the pointer at rest is no event";
    sp.queue({InputEvent::ButtonDown, 3});
    sp.queue({InputEvent::ButtonUp, 2});
    // The press was already ended by the release of the drag, so this second release has nothing
    // to end.
    sp.queue(up);
    loop.pass();
    EXPECT_EQ(client.taken(), "") << "other buttons, and a release with no press, are nothing";
    KeyPress h;
    h.key = Key::Letter;
    h.letter = 'H';
    sp.queue(InputEvent(h));
    loop.pass();
    EXPECT_EQ(client.taken(), "k");
    EXPECT_TRUE(loop.input().keyboardInUse);
    // A move of one pixel is enough to turn keyboardInUse off again.
    sp.setMouse(151, 200);
    loop.pass();
    EXPECT_EQ(client.taken(), "m");
    EXPECT_FALSE(loop.input().keyboardInUse) << "the mouse takes over from the keyboard";
}

TEST(Loop, QuitHasTheClientKeepWhatItHoldsAndEndsWithStatusZero) {
    ScriptedPlatform sp;
    RecordingClient client;
    Loop loop(client);
    sp.queue({InputEvent::Quit, 0});
    // Under the scripted platform the end of the process arrives as an exception, so the test can
    // go on to look at what was done before it.
    try {
        loop.pass();
        FAIL() << "the pass went on after a quit";
    } catch (const ProcessExit& exit) {
        EXPECT_EQ(exit.status, 0);
    }
    EXPECT_EQ(client.keeps, 1);
    // Asks for the keeping a second time, as another way of ending would; the count must stay at
    // one.
    keepBeforeEnd();
    EXPECT_EQ(client.keeps, 1) << "kept once, however the game ends";
}

// A picture's size is checked before anything is allocated for it: a header may
// claim any size, and a few bytes must not cost gigabytes.
TEST(Pictures, AnOversizedHeaderIsRefusedBeforeDecoding) {
    const std::string path = testing::TempDir() + "claims.png";
    // The limit holds for each side, not for the area: 8193x1 is refused though it has few pixels.
    // At four bytes a pixel, 32767x32767 would take about 4 GB.
    const struct {
        uint32_t width, height;
        std::string reason;
    } rows[] = {
        {32767, 32767, "it is 32767x32767, larger than 8192x8192"},
        {8193, 1, "it is 8193x1, larger than 8192x8192"},
        {1, 8193, "it is 1x8193, larger than 8192x8192"},
    };
    for (const auto& row : rows) {
        writeFile(path, pngHeaderOnly(row.width, row.height));
        Pixels pixels;
        EXPECT_EQ(decodePng(path, pixels), row.reason);
        EXPECT_TRUE(pixels.rgba.empty());
        int w = 0, h = 0;
        // Both readers must refuse with the same words, the full decoder and the one that reads
        // just the size.
        EXPECT_EQ(readPngSize(path, w, h), row.reason);
    }
    // Within the limit the header is taken, and the missing pixels are what fails.
    writeFile(path, pngHeaderOnly(8192, 2));
    int w = 0, h = 0;
    // An empty string means success, here and from decodePng.
    EXPECT_EQ(readPngSize(path, w, h), "");
    EXPECT_EQ(w, 8192);
    Pixels pixels;
    EXPECT_NE(decodePng(path, pixels), "");
}

TEST(MessageBox, TextIsWrappedAtWordsAndLosesNoWord) {
    const std::string longWord(70, 'x');
    // The default width is 60: 30 + 1 + 29 characters fill a line exactly, and 30 + 1 + 30 make 61
    // and break at the space.
    const struct {
        const char* what;
        std::string message, shown;
    } cases[] = {
        {"short: as it is", "cannot read \"varnok.dat\"", "cannot read \"varnok.dat\""},
        {"a line exactly full", std::string(30, 'a') + " " + std::string(29, 'b'),
         std::string(30, 'a') + " " + std::string(29, 'b')},
        {"one more character breaks it", std::string(30, 'a') + " " + std::string(30, 'b'),
         std::string(30, 'a') + "\n" + std::string(30, 'b')},
        {"a word longer than a line stands alone", "a " + longWord + " b", "a\n" + longWord + "\nb"},
        {"spaces and breaks become one space", "  one \n\n two\tthree  ", "one two three"},
        {"nothing", "", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(wrappedText(c.message), c.shown) << c.what;
    // A long real message: every line within the width, the words all there in order.
    const std::string message =
        "varnok: the save folder \"/home/someone/.local/share/varnok\" cannot be written (Permission denied); "
        "this run keeps progress in memory only and says so once";
    const std::string shown = wrappedText(message, 40);
    std::string rejoined = shown;
    // A break takes the place of one space, and this message has single spaces throughout, so
    // turning breaks back into spaces must restore it exactly.
    std::replace(rejoined.begin(), rejoined.end(), '\n', ' ');
    EXPECT_EQ(rejoined, message);
    size_t start = 0;
    for (size_t end; (end = shown.find('\n', start)) != std::string::npos; start = end + 1)
        EXPECT_LE(end - start, 40u) << shown;
    // The last line has no break after it, so the loop above does not reach it.
    EXPECT_LE(shown.size() - start, 40u);
    // The message has 154 characters and three lines of 40 hold at most 122 with their breaks, so
    // at least three breaks are needed.
    EXPECT_GT(std::count(shown.begin(), shown.end(), '\n'), 2);
}

TEST(DrawingPath, ChosenByTheCommandLineThenTheEnvironmentThenTheMachine) {
    const struct {
        const char *commandLine, *environment;
        bool gpu;
        RendererKind expected;
        bool noted;  // the environment's value was passed over, with a line saying so
    } cases[] = {
        {"", "", false, RendererKind::Software, false},
        {"", "", true, RendererKind::Gl, false},
        {"gl", "", false, RendererKind::Gl, false},
        {"software", "", true, RendererKind::Software, false},
        {"", "gl", false, RendererKind::Gl, false},
        {"", "software", true, RendererKind::Software, false},
        {"software", "gl", true, RendererKind::Software, false},
        {"gl", "software", false, RendererKind::Gl, false},
        {"", "vulkan", true, RendererKind::Gl, true},
        {"", "SOFTWARE", false, RendererKind::Software, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "--renderer \"" << c.commandLine << "\", VARNOK_RENDERER \"" << c.environment
                                        << "\", gpu " << c.gpu);
        std::string note;
        // The row with \"SOFTWARE\" gets the software renderer because there is no GPU, not
        // because the value was understood: names must match in case, and the note is what tells
        // the two apart.
        EXPECT_EQ(chooseRenderer({c.commandLine, c.environment, c.gpu}, note), c.expected);
        EXPECT_EQ(!note.empty(), c.noted) << note;
        if (c.noted) {
            EXPECT_NE(note.find(c.environment), std::string::npos) << note;
        }
    }
}

TEST(DrawingPath, AGLThatDrawsOnTheCPUIsToldByItsName) {
    // The name may carry versions and other details after the part that tells, as the first one
    // does.
    for (const char* name : {"llvmpipe (LLVM 15.0.6, 256 bits)", "softpipe", "Software Rasterizer", "swrast"})
        EXPECT_TRUE(isSoftwareGl(name)) << name;
    // Mesa's name alone decides nothing, since it also drives real GPUs, and an empty name does
    // not count as software.
    for (const char* name : {"Mesa Intel(R) UHD Graphics 620 (KBL GT2)", "AMD Radeon RX 6600 (radeonsi, navi23)", ""})
        EXPECT_FALSE(isSoftwareGl(name)) << name;
}

TEST(DrawingPath, ThePicturesMiddleLeftOutOnTheCPUChangesNoPixel) {
    // A picture with a clear middle whose colours are not black, edged with
    // see-through texels; drawn with the middle left out and kept, both must give the
    // same pixels: at its size, in part, enlarged and shrunk (sampled as drawn in
    // the first frame, from a resampled copy in the second), and clipped. A picture
    // of one colour, kept as that colour alone, must give the colour blended over
    // every pixel an opaque picture of its size covers, and nothing elsewhere.
    Pixels picture;
    picture.width = 120, picture.height = 90;
    picture.rgba.resize(120 * 90 * 4);
    const PixelRect clear{20, 15, 100, 75};
    for (int y = 0; y < 90; ++y)
        for (int x = 0; x < 120; ++x) {
            unsigned char* p = &picture.rgba[(static_cast<size_t>(y) * 120 + x) * 4];
            // Asks about the texel as a 1x1 rectangle; right and bottom edges are exclusive, so
            // the clear part is 80x60 texels.
            const bool inClear = clear.meets({x, y, x + 1, y + 1});
            p[0] = static_cast<unsigned char>(x * 2), p[1] = static_cast<unsigned char>(y * 2), p[2] = 200;
            // Outside the clear part alpha runs from 60 up, with 259 capped at 255, so no texel
            // there is wholly clear.
            p[3] = inClear ? 0 : static_cast<unsigned char>(std::min(255, 60 + (x * 7 + y * 3) % 200));
        }
    // These are globals that outlive the test; they are put back at its end.
    const int logicalWidth = screenWidth, logicalHeight = screenHeight;
    screenWidth = 320, screenHeight = 480;
    std::vector<uint32_t> target(320 * 480);
    // The renderer draws straight into `target`, which must therefore outlive it and keep its
    // size.
    auto soft = makeSoftRenderer({[&] {
                                      return SoftTarget{target.data(), 320, 320, 480};
                                  },
                                  [](const std::vector<WindowRect>&) {}});
    float u = 0, v = 0;
    const uint32_t whole = soft->makeTexture(picture, false, {}, u, v);
    // The part declared clear is one texel smaller on every side than the part that really is.
    const uint32_t holed = soft->makeTexture(picture, false, {21, 16, 99, 74}, u, v);
    Pixels opaque = picture, tint = picture;
    for (size_t k = 0; k < picture.rgba.size(); k += 4) {
        opaque.rgba[k + 3] = 255;
        const unsigned char dim[4] = {5, 6, 26, 26};  // the victory's dimmer
        std::copy_n(dim, 4, &tint.rgba[k]);
    }
    const uint32_t cover = soft->makeTexture(opaque, false, {}, u, v);
    const uint32_t oneColour = soft->makeTexture(tint, false, {}, u, v);
    const unsigned char black[3] = {0, 0, 0};
    soft->setDrawingArea(320, 480, {0, 0, 320, 480}, black);
    struct Case {
        const char* what;
        Quad quad;
        PixelRect clip;
    };
    // The texture 0 is a placeholder that draw() replaces. The second row shows 0.8 of each side,
    // 96x72 texels on 96x72 pixels, so it is not scaled. In the last, the clear part spans x 30 to
    // 110 and y 25 to 85, and the clip crosses its left, top and bottom edges.
    const Case cases[] = {
        {"at its size", {0, 13, 7, 120, 90, 0, 0, 1, 1}, {0, 0, 320, 480}},
        {"a part at its size", {0, 40, 30, 96, 72, 0.1f, 0.1f, 0.9f, 0.9f}, {0, 0, 320, 480}},
        {"enlarged", {0, 5, 9, 300, 225, 0, 0, 1, 1}, {0, 0, 320, 480}},
        {"shrunk", {0, 30, 200, 71, 53, 0, 0, 1, 1}, {0, 0, 320, 480}},
        {"clipped across the middle's edges", {0, 10, 10, 120, 90, 0, 0, 1, 1}, {25, 20, 50, 95}},
    };
    for (const Case& c : cases) {
        for (int frame = 0; frame < 2; ++frame) {
            auto background = [&] {
                // A different value for neighbouring pixels, and the same ones at every call, so a
                // wrong blend shows and pictures from separate calls can be compared.
                for (size_t k = 0; k < target.size(); ++k)
                    target[k] = static_cast<uint32_t>(k * 2654435761u) & 0xffffff;
                return target;
            };
            auto draw = [&](uint32_t texture) {
                background();
                soft->begin(true);
                soft->clip(c.clip);
                Quad q = c.quad;
                q.texture = texture;
                soft->draw(q);
                soft->end();
                soft->frameDone();
                return target;
            };
            const std::vector<uint32_t> kept = draw(whole), leftOut = draw(holed);
            // Without this, two pictures with nothing drawn would count as equal below.
            EXPECT_TRUE(kept != background()) << c.what << ": nothing drawn";
            EXPECT_TRUE(kept == leftOut) << c.what << ", frame " << frame;
            const std::vector<uint32_t> covered = draw(cover), tinted = draw(oneColour), below = background();
            int wrong = 0;
            for (size_t k = 0; k < below.size(); ++k) {
                uint32_t want = below[k];
                // The opaque picture changed this pixel, so the quad covers it; elsewhere the
                // background must remain.
                if (covered[k] != below[k]) {
                    want = 0;
                    for (int shift : {16, 8, 0}) {
                        const uint32_t d = below[k] >> shift & 255, src = shift == 16 ? 5 : shift == 8 ? 6 : 26;
                        // Blends with alpha 26 of 255, rounded to nearest by the 127: over a red
                        // of 100, (5 * 26 + 100 * 229 + 127) / 255 gives 90.
                        want |= (src * 26 + d * 229 + 127) / 255 << shift;
                    }
                }
                for (int shift : {16, 8, 0})
                    if (std::abs(static_cast<int>(tinted[k] >> shift & 255) - static_cast<int>(want >> shift & 255)) >
                        1)
                        ++wrong;
            }
            EXPECT_EQ(wrong, 0) << c.what << ", frame " << frame << ": one colour";
        }
    }
    screenWidth = logicalWidth, screenHeight = logicalHeight;
}
