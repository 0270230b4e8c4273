// The window's pure rules: where the logical screen lies in a window, which pixel
// the pointer is on, the size a new window opens at, the command line and the
// settings file's text.
#include <gtest/gtest.h>

#include "game/commandline.h"
#include "game/settings.h"
#include "runtime/display.h"

// Checks the window arithmetic, the command line parser and the settings parser as pure functions,
// with no window opened. Each test walks a table of inputs beside hand-worked results and puts the
// failing row's input in the message. The geometry tests share a fixture that sets the global
// logical screen size, which the functions read instead of taking it as an argument; the command
// line tests need no such state. PrintTo stays outside the unnamed namespace because googletest
// finds it by argument-dependent lookup, and prints a box as size+offset.
void PrintTo(const Letterbox& b, std::ostream* os) { *os << b.width << "x" << b.height << "+" << b.x << "+" << b.y; }

namespace {

class WindowRules : public testing::Test {
protected:
    // Runs before each TEST_F. Every expected box, pixel and scale below is worked out for
    // 320x480, so another size here would invalidate those tables.
    void SetUp() override {
        screenWidth = 320;
        screenHeight = 480;
    }
};

TEST_F(WindowRules, TheLogicalScreenFillsTheLargestCentredRectangleOfItsShape) {
    // The box is x, y, width, height. At 1920x1080 the height is the limit: 1080 * 320 / 480 = 720
    // wide, leaving bars of (1920 - 720) / 2 = 600. Sizes round to nearest while offsets round
    // down: 100x100 gives 66.67, so 67 wide, and 33 / 2 = 16. An empty window still yields a 1x1
    // box, so neither side becomes zero.
    const struct {
        int w, h;
        Letterbox box;
    } cases[] = {
        {320, 480, {0, 0, 320, 480}},
        {640, 960, {0, 0, 640, 960}},
        {800, 1200, {0, 0, 800, 1200}},
        {480, 720, {0, 0, 480, 720}},
        {1000, 960, {180, 0, 640, 960}},
        {640, 1000, {0, 20, 640, 960}},
        {1920, 1080, {600, 0, 720, 1080}},
        {3840, 2160, {1200, 0, 1440, 2160}},
        {321, 481, {0, 0, 321, 481}},
        {100, 100, {16, 0, 67, 100}},
        {1, 1, {0, 0, 1, 1}},
        {0, 0, {0, 0, 1, 1}},
    };
    for (const auto& c : cases) EXPECT_EQ(fitLogicalScreen(c.w, c.h), c.box) << c.w << "x" << c.h;
}

TEST_F(WindowRules, ThePointerIsOnTheLogicalPixelUnderItAndClampedOutsideTheScreen) {
    const Letterbox scale1{0, 0, 320, 480}, scale15{10, 0, 480, 720}, scale2{180, 0, 640, 960},
        scale25{0, 50, 800, 1200};
    // The offset comes off first, then the rest is scaled and rounded down: at scale 1.5, 42 * 320
    // / 480 = 28 but 41 gives 27.33, so 27. Just left of the box, 179 - 180 = -1 would truncate to
    // pixel 0 in integer division, so that row requires it to count as outside. Each axis is
    // clamped on its own: 500,960 keeps column 160 while its row stops at 479. A default box
    // passes coordinates through unclamped.
    const struct {
        Letterbox box;
        int x, y;
        int lx, ly;
        bool inside;
    } cases[] = {
        {scale1, 0, 0, 0, 0, true},
        {scale1, 319, 479, 319, 479, true},
        {scale2, 180, 0, 0, 0, true},
        {scale2, 181, 1, 0, 0, true},
        {scale2, 182, 2, 1, 1, true},
        {scale2, 819, 959, 319, 479, true},
        {scale2, 179, 10, 0, 5, false},
        {scale2, 820, 10, 319, 5, false},
        {scale2, 178, 10, 0, 5, false},
        {scale2, 500, 960, 160, 479, false},
        {scale15, 10 + 42, 0, 28, 0, true},
        {scale15, 10 + 41, 0, 27, 0, true},
        {scale15, 10 + 157, 0, 104, 0, true},
        {scale15, 10 + 158, 0, 105, 0, true},
        {scale15, 9, 0, 0, 0, false},
        {scale25, 2, 50, 0, 0, true},
        {scale25, 3, 52, 1, 0, true},
        {scale25, 799, 1249, 319, 479, true},
        {scale25, 400, 49, 160, 0, false},
        {scale25, -40, -40, 0, 0, false},
        {Letterbox{}, -5, 700, -5, 700, true},  // no window yet: one pixel is one pixel
    };
    for (const auto& c : cases) {
        // No row expects -1, so an output left unwritten fails, also where the pointer is outside.
        int lx = -1, ly = -1;
        bool inside = logicalPixelUnder(c.box, c.x, c.y, lx, ly);
        EXPECT_EQ(inside, c.inside) << c.box.width << " wide, at " << c.x << "," << c.y;
        EXPECT_EQ(lx, c.lx) << c.box.width << " wide, at " << c.x << "," << c.y;
        EXPECT_EQ(ly, c.ly) << c.box.width << " wide, at " << c.x << "," << c.y;
    }
}

TEST_F(WindowRules, ANewWindowTakesTheLargestHalfStepThatFitsMostOfTheDisplay) {
    // The results follow from 85 percent of the display, cut down to a half step: 1080 * 0.85 /
    // 480 = 1.91 gives 1.5. On the upright 1080x1920 the width decides, 1080 * 0.85 / 320 = 2.87,
    // so 2.5. Below 1 the scale is used unrounded, as in the last two rows. The 7.5 shows that
    // this default may exceed the 6 that --scale accepts.
    const struct {
        int w, h;
        double scale;
    } cases[] = {
        {1024, 768, 1},    {1920, 1080, 1.5}, {1920, 1050, 1.5}, {2560, 1440, 2.5}, {2880, 1800, 3},
        {3840, 2160, 3.5}, {7680, 4320, 7.5}, {1080, 1920, 2.5}, {800, 480, 0.85},  {320, 400, 400 * 0.85 / 480},
    };
    for (const auto& c : cases) {
        double scale = defaultWindowScale(c.w, c.h);
        // Tolerates a few units in the last place, since 400 * 0.85 / 480 may round differently
        // when worked in another order.
        EXPECT_DOUBLE_EQ(scale, c.scale) << c.w << "x" << c.h;
        EXPECT_LE(scale * 480, c.h) << "the whole window is on the display";
    }
}

TEST(CommandLineOptions, Table) {
    // A scale of 0 and a fullscreen of -1 mean not asked for. An "=" binds the value to its
    // option, so "--scale=" fails as empty and doesn't take the "2" after it. Help doesn't end the
    // parsing: a bad option behind it still makes the line Wrong.
    const struct {
        std::vector<std::string> args;
        CommandLine::Action action;
        double scale;
        int fullscreen;
        const char* error;          // part of the message, for Wrong
        const char* renderer = "";  // the drawing path asked for
    } cases[] = {
        {{}, CommandLine::Play, 0, -1, ""},
        {{"--scale", "2"}, CommandLine::Play, 2, -1, ""},
        {{"--scale=2.5", "--fullscreen"}, CommandLine::Play, 2.5, 1, ""},
        {{"--scale", "1"}, CommandLine::Play, 1, -1, ""},
        {{"--scale", "6.0"}, CommandLine::Play, 6, -1, ""},
        {{"--scale", "1.50", "--windowed"}, CommandLine::Play, 1.5, 0, ""},
        {{"--help"}, CommandLine::Help, 0, -1, ""},
        {{"-h"}, CommandLine::Help, 0, -1, ""},
        {{"--version"}, CommandLine::Version, 0, -1, ""},
        {{"--scale"}, CommandLine::Wrong, 0, -1, "--scale needs a number"},
        {{"--scale", "0.5"}, CommandLine::Wrong, 0, -1, "not \"0.5\""},
        {{"--scale", "6.5"}, CommandLine::Wrong, 0, -1, "not \"6.5\""},
        {{"--scale", "7"}, CommandLine::Wrong, 0, -1, "not \"7\""},
        {{"--scale", "2.25"}, CommandLine::Wrong, 0, -1, "not \"2.25\""},
        {{"--scale", "2."}, CommandLine::Wrong, 0, -1, "not \"2.\""},
        {{"--scale", "two"}, CommandLine::Wrong, 0, -1, "not \"two\""},
        {{"--scale", "+2"}, CommandLine::Wrong, 0, -1, "not \"+2\""},
        {{"--scale=", "2"}, CommandLine::Wrong, 0, -1, "not \"\""},
        {{"--windowed", "--fullscreen"}, CommandLine::Wrong, 0, -1, "exclude each other"},
        {{"--full"}, CommandLine::Wrong, 0, -1, "unknown option \"--full\""},
        {{"level1"}, CommandLine::Wrong, 0, -1, "unknown option \"level1\""},
        {{"--help", "--bogus"}, CommandLine::Wrong, 0, -1, "unknown option \"--bogus\""},
        {{"--renderer", "software"}, CommandLine::Play, 0, -1, "", "software"},
        {{"--renderer=gl", "--scale", "2"}, CommandLine::Play, 2, -1, "", "gl"},
        {{"--renderer"}, CommandLine::Wrong, 0, -1, "--renderer needs \"gl\" or \"software\""},
        {{"--renderer", "GL"}, CommandLine::Wrong, 0, -1, "not \"GL\""},
        {{"--renderer="}, CommandLine::Wrong, 0, -1, "not \"\""},
    };
    for (const auto& c : cases) {
        std::string shown;
        for (const std::string& a : c.args) shown += a + " ";
        CommandLine command = parseCommandLine(c.args);
        EXPECT_EQ(command.action, c.action) << shown;
        // Compared for Wrong rows too, so settings read before the error must not remain:
        // "--windowed --fullscreen" expects -1, not 0.
        EXPECT_EQ(command.scale, c.scale) << shown;
        EXPECT_EQ(command.fullscreen, c.fullscreen) << shown;
        if (c.action == CommandLine::Play) {
            EXPECT_EQ(command.renderer, c.renderer) << shown;
        }
        // An empty expected text is found in any string, so this proves nothing for rows without
        // an error; the check below demands an empty message there.
        EXPECT_NE(command.error.find(c.error), std::string::npos) << shown << ": " << command.error;
        if (c.action != CommandLine::Wrong) {
            EXPECT_EQ(command.error, "") << shown;
        }
    }
}

TEST_F(WindowRules, SettingsTextKeepsWhatIsSoundAndNotesEachFault) {
    // A bad line costs only its own setting, except that width and height stand or fall together.
    // The note about needing both comes when just one is sound; with both out of range, their two
    // line notes suffice. The binary row passes its length of 10 because the text holds zero
    // bytes, which would otherwise end it early.
    const struct {
        const char* name;
        std::string text;
        WindowPlacement expected;
        std::vector<std::string> notes;  // the start of each note, in order
    } cases[] = {
        {"written by the game", formatSettings({true, 640, 960}), {true, 640, 960}, {}},
        {"empty", "", {}, {}},
        {"spaces, CRLF and comments",
         "# mine\r\n fullscreen = 1\r\n\r\nwidth=800\nheight= 1200 \n",
         {true, 800, 1200},
         {}},
        {"unknown key",
         "colour=red\nwidth=400\nheight=600\n",
         {false, 400, 600},
         {"line 1: unknown setting \"colour\""}},
        {"not key=value", "fullscreen\n", {}, {"line 1: not a \"key=value\" line"}},
        {"bad flag", "fullscreen=yes\n", {}, {"line 1: fullscreen is 0 or 1, not \"yes\""}},
        {"empty value",
         "width=\nheight=600\n",
         {},
         {"line 1: width is a whole number from 80 to 16384, not \"\"", "the window size needs both"}},
        {"size out of range",
         "width=20\nheight=99999999\n",
         {},
         {"line 1: width is a whole number from 80", "line 2: height is a whole number from 120"}},
        {"negative", "width=-640\nheight=960\n", {}, {"line 1: width", "the window size needs both"}},
        {"only one side", "height=960\n", {}, {"the window size needs both"}},
        {"binary",
         std::string("\x89PNG\r\n\x1a\n\0\0", 10),
         {},
         {"line 1: not a \"key=value\" line", "line 2: not", "line 3: not"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // New for each row, so the count below covers this text alone.
        std::vector<std::string> notes;
        WindowPlacement p = parseSettings(c.text, notes);
        EXPECT_EQ(p.fullscreen, c.expected.fullscreen);
        EXPECT_EQ(p.width, c.expected.width);
        EXPECT_EQ(p.height, c.expected.height);
        // Must stop the test on a mismatch, because the loop indexes both lists by the same k.
        ASSERT_EQ(notes.size(), c.notes.size());
        for (size_t k = 0; k < notes.size(); ++k) {
            // Searching backwards from position 0 can match only at the start, so this is a prefix
            // test.
            EXPECT_EQ(notes[k].rfind(c.notes[k], 0), 0u) << notes[k];
            EXPECT_EQ(notes[k].find('\n'), std::string::npos) << "one line each";
        }
    }
}

}  // namespace

TEST(CommandLineOptions, FreshPuzzleAndDaily) {
    using std::chrono::sys_days;
    // The day is optional after --daily: a following word that begins with a dash is left as an
    // option, while "tomorrow" is taken as a date and refused. Bare --daily therefore sets the
    // flag with no day. A faulty value is reported alone, whereas a missing value or clashing
    // options are not.
    const struct {
        std::vector<std::string> args;
        const char* error;  // part of the message; "" for none
        bool alone;         // said without the usage
        std::optional<std::string> puzzle;
        bool daily;
        std::optional<sys_days> day;
    } cases[] = {
        {{"--puzzle", "5x7-M-8231"}, "", false, "5x7-M-8231", false, {}},
        {{"--puzzle=3x3-e-0", "--scale", "2"}, "", false, "3x3-E-0", false, {}},
        {{"--daily"}, "", false, {}, true, {}},
        {{"--daily", "--windowed"}, "", false, {}, true, {}},
        {{"--daily", "2026-12-13"}, "", false, {}, true, sys_days(std::chrono::December / 13 / 2026)},
        {{"--daily=2024-02-29"}, "", false, {}, true, sys_days(std::chrono::February / 29 / 2024)},
        {{"--puzzle"}, "--puzzle needs a puzzle ID", false, {}, false, {}},
        {{"--puzzle", "5x7-M"}, "puzzle ID \"5x7-M\" is malformed", true, {}, false, {}},
        {{"--puzzle", "9x9-M-1"}, "puzzle ID \"9x9-M-1\" has no such size", true, {}, false, {}},
        {{"--puzzle", "5x7-M-123456"}, "has a seed above 99999", true, {}, false, {}},
        {{"--daily", "2026-02-30"}, "date \"2026-02-30\" is not a day", true, {}, false, {}},
        {{"--daily", "tomorrow"}, "date \"tomorrow\" is malformed", true, {}, false, {}},
        {{"--daily", "--puzzle", "3x3-E-1"}, "exclude each other", false, {}, false, {}},
        {{"--puzzle", "3x3-E-1", "--daily"}, "exclude each other", false, {}, false, {}},
    };
    for (const auto& c : cases) {
        std::string shown;
        for (const std::string& a : c.args) shown += a + " ";
        CommandLine command = parseCommandLine(c.args);
        // True when the expected text isn't empty. Such rows end at the continue, so their puzzle
        // and day columns are not compared.
        if (*c.error) {
            EXPECT_EQ(command.action, CommandLine::Wrong) << shown;
            EXPECT_NE(command.error.find(c.error), std::string::npos) << shown << ": " << command.error;
            EXPECT_EQ(command.badValue, c.alone) << shown;
            continue;
        }
        EXPECT_EQ(command.action, CommandLine::Play) << shown << ": " << command.error;
        // Compared as formatted text, which is why "3x3-e-0" must come back with a capital E.
        EXPECT_EQ(command.puzzle ? std::optional(formatPuzzleId(*command.puzzle)) : std::nullopt, c.puzzle) << shown;
        EXPECT_EQ(command.daily, c.daily) << shown;
        EXPECT_EQ(command.dailyDay, c.day) << shown;
    }
}
