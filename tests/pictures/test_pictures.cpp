// The built pictures against what the game's drawing code relies on: sizes,
// the clear and the opaque parts, the cursor's hot spot, the tile set.
// Runs in the game folder, so paths are the ones the game loads.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "game/layout.h"
#include "runtime/png_io.h"

namespace {

// Board shapes as the game lays them out: rows x columns, at (left, top), size.
struct BoardShape {
    const char* name;
    Rect rect;
};
const BoardShape kBoards[] = {
    {"3x3", {64, 128, 64 + 192 - 1, 128 + 192 - 1}}, {"4x3", {64, 96, 64 + 192 - 1, 96 + 256 - 1}},
    {"4x4", {32, 96, 32 + 256 - 1, 96 + 256 - 1}},   {"5x4", {32, 64, 32 + 256 - 1, 64 + 320 - 1}},
    {"6x4", {32, 32, 32 + 256 - 1, 32 + 384 - 1}},   {"7x5", {25, 35, 25 + 270 - 1, 35 + 378 - 1}},
    {"9x6", {34, 35, 34 + 252 - 1, 35 + 378 - 1}},
};

bool inside(const Rect& r, int x, int y) { return r.contains({x, y}); }

bool inBoardWindow(int x, int y) {
    return std::any_of(std::begin(kBoards), std::end(kBoards),
                       [&](const BoardShape& b) { return inside(b.rect, x, y); });
}

Pixels load(const std::string& path) {
    Pixels p;
    const std::string err = decodePng(path, p);
    EXPECT_EQ(err, "") << path;
    return p;
}

int alphaAt(const Pixels& p, int x, int y) { return p.rgba[(static_cast<size_t>(y) * p.width + x) * 4 + 3]; }

double channelLinear(int c) {
    const double s = c / 255.0;
    return s <= 0.04045 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
}
// WCAG relative luminance of the pixel's colour, laid over black by its alpha when `overBlack`.
double luminanceAt(const Pixels& p, int x, int y, bool overBlack = false) {
    const unsigned char* px = &p.rgba[(static_cast<size_t>(y) * p.width + x) * 4];
    const double a = overBlack ? px[3] / 255.0 : 1.0;
    auto channel = [&](int k) { return channelLinear(static_cast<int>(px[k] * a)); };
    return 0.2126 * channel(0) + 0.7152 * channel(1) + 0.0722 * channel(2);
}
double contrast(double a, double b) { return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05); }

// Luminances of the opaque pixels, darkest first.
std::vector<double> sortedLuminances(const Pixels& p) {
    std::vector<double> l;
    for (int y = 0; y < p.height; ++y)
        for (int x = 0; x < p.width; ++x)
            if (alphaAt(p, x, y) == 255) l.push_back(luminanceAt(p, x, y));
    std::sort(l.begin(), l.end());
    return l;
}

// Counts the pixels of `p` for which `bad` holds and describes the first. A picture
// of a finer set (`scale` times larger) is asked about in the plain picture's pixels.
int countWhere(const Pixels& p, const std::function<bool(int x, int y, int alpha)>& bad, std::string& first,
               int scale = 1) {
    int n = 0;
    for (int y = 0; y < p.height; ++y)
        for (int x = 0; x < p.width; ++x)
            if (bad(x / scale, y / scale, alphaAt(p, x, y)) && n++ == 0)
                first =
                    "(" + std::to_string(x) + "," + std::to_string(y) + ") alpha " + std::to_string(alphaAt(p, x, y));
    return n;
}

struct Box {
    int left = 1 << 30, top = 1 << 30, right = -1, bottom = -1;
};
Box inkBox(const Pixels& p) {
    Box b;
    for (int y = 0; y < p.height; ++y)
        for (int x = 0; x < p.width; ++x)
            if (alphaAt(p, x, y) > 0) {
                b.left = std::min(b.left, x);
                b.right = std::max(b.right, x);
                b.top = std::min(b.top, y);
                b.bottom = std::max(b.bottom, y);
            }
    return b;
}

// ---------------------------------------------------------------- sizes

struct SizeCase {
    const char* file;
    int minW, minH, maxW, maxH;
};
constexpr SizeCase upArrow{nullptr, layout::pageUp.right - layout::arrowUpAt.x + 1,
                           layout::pageUp.bottom - layout::arrowUpAt.y + 1, layout::screenWidth - layout::arrowUpAt.x,
                           layout::levelList.top - layout::arrowUpAt.y};
constexpr SizeCase downArrow{nullptr, layout::pageDown.right - layout::arrowDownAt.x + 1,
                             layout::pageDown.bottom - layout::arrowDownAt.y + 1,
                             layout::screenWidth - layout::arrowDownAt.x, layout::screenHeight - layout::arrowDownAt.y};
const SizeCase kSizes[] = {
    // Full-window pictures drawn at (0,0).
    {"gfx/loading.png", 320, 480, 320, 480},
    {"gfx/mainmenu.png", 320, 480, 320, 480},
    {"gfx/options.png", 320, 480, 320, 480},
    {"gfx/fresh.png", 320, 480, 320, 480},
    {"gfx/words.png", 320, 480, 320, 480},
    {"gfx/levelSelect.png", 320, 480, 320, 480},
    {"gfx/gameboard.png", 320, 480, 320, 480},
    {"gfx/help1.png", 320, 480, 320, 480},
    {"gfx/help2.png", 320, 480, 320, 480},
    {"gfx/help3.png", 320, 480, 320, 480},
    {"gfx/help4.png", 320, 480, 320, 480},
    {"gfx/help5.png", 320, 480, 320, 480},
    {"gfx/help6.png", 320, 480, 320, 480},
    {"gfx/dimmer.png", 320, 480, 320, 480},
    // Shutters are drawn at their own size at (0,0) once in place.
    {"gfx/shutter1.png", 320, 435, 320, 435},
    {"gfx/shutter2.png", 320, 435, 320, 435},
    {"gfx/shutter3.png", 320, 435, 320, 435},
    {"gfx/shutter4.png", 320, 435, 320, 435},
    // Disabled undo over the undo button.
    {"gfx/butterflyOff.png", 40, 40, 68, 61},
    // Five level icons across, three rows inside the list.
    {"gfx/icoLevNew.png", 30, 20, 50, 36},
    {"gfx/icoLevStarted.png", 30, 20, 50, 36},
    {"gfx/icoLevClear.png", 30, 20, 50, 36},
    // Pictures drawn at a corner that must reach over their hit rectangle; the
    // dimmed arrows take the place of the others.
    {"gfx/arrowUp.png", upArrow.minW, upArrow.minH, upArrow.maxW, upArrow.maxH},
    {"gfx/arrowUpOff.png", upArrow.minW, upArrow.minH, upArrow.maxW, upArrow.maxH},
    {"gfx/arrowDown.png", downArrow.minW, downArrow.minH, downArrow.maxW, downArrow.maxH},
    {"gfx/arrowDownOff.png", downArrow.minW, downArrow.minH, downArrow.maxW, downArrow.maxH},
    {"gfx/back.png", layout::optionsBack.right - layout::optionsBackAt.x + 1,
     layout::optionsBack.bottom - layout::optionsBackAt.y + 1, 120, 54},
    {"gfx/confirm.png", layout::confirmNo.right - layout::confirmAt.x + 1,
     layout::confirmNo.bottom - layout::confirmAt.y + 1, layout::screenWidth - layout::confirmAt.x,
     layout::screenHeight - layout::confirmAt.y},
    {"gfx/sndON.png", 40, 20, layout::optionsSound.right - layout::soundOnAt.x + 1,
     layout::optionsSound.bottom - layout::soundOnAt.y + 1},
    {"gfx/sndNoDevice.png", 40, 20, layout::optionsSound.right - layout::soundOnAt.x + 1,
     layout::optionsSound.bottom - layout::soundOnAt.y + 1},
    // The hot spot (14,14) is inside the picture.
    {"gfx/cursor.png", 15, 15, 64, 64},
};

TEST(PictureSizes, EachPictureHasTheSizeItsPlacementNeeds) {
    for (const SizeCase& c : kSizes) {
        SCOPED_TRACE(c.file);
        const Pixels p = load(c.file);
        EXPECT_GE(p.width, c.minW);
        EXPECT_GE(p.height, c.minH);
        EXPECT_LE(p.width, c.maxW);
        EXPECT_LE(p.height, c.maxH);
    }
}

TEST(PictureSizes, DigitsFitTheirSpacing) {
    // Numbers are laid out 10 to 12 px apart: pictures at most 12x20, and the
    // figure itself narrow enough that neighbours 10 px apart barely touch.
    for (int d = 0; d <= 9; ++d) {
        SCOPED_TRACE(d);
        const Pixels p = load("gfx/" + std::to_string(d) + ".png");
        EXPECT_LE(p.width, 12);
        EXPECT_LE(p.height, 20);
        const Box ink = inkBox(p);
        ASSERT_GE(ink.right, 0) << "empty digit";
        EXPECT_LE(ink.right - ink.left + 1, 11);
        EXPECT_GE(ink.bottom - ink.top + 1, 12) << "too small to read";
    }
}

// ---------------------------------------------------------------- finer sets

// Every picture again in gfx/2x/ and gfx/3x/, for larger windows.
class EverySet : public testing::TestWithParam<int> {
protected:
    int set() const { return GetParam(); }
    // The picture of this set: "gfx/tiles/a.png" at 2x is "gfx/2x/tiles/a.png".
    Pixels loadInSet(const std::string& file) const {
        return load(set() == 1 ? file : "gfx/" + std::to_string(set()) + "x/" + file.substr(4));
    }
};
INSTANTIATE_TEST_SUITE_P(Scale, EverySet, testing::Values(1, 2, 3),
                         [](const testing::TestParamInfo<int>& info) { return std::to_string(info.param) + "x"; });

TEST(FinerSets, EachPictureIsThereTwiceAndThriceItsSize) {
    namespace fs = std::filesystem;
    int pictures = 0;
    for (const fs::directory_entry& e : fs::recursive_directory_iterator("gfx")) {
        std::string path = e.path().generic_string();
        if (e.path().extension() != ".png" || path.rfind("gfx/2x/", 0) == 0 || path.rfind("gfx/3x/", 0) == 0 ||
            path == "gfx/icon.png")  // the window icon is the desktop's, not drawn in the game
            continue;
        ++pictures;
        int w = 0, h = 0;
        ASSERT_EQ(readPngSize(path, w, h), "") << path;
        for (int k : {2, 3}) {
            std::string fine = "gfx/" + std::to_string(k) + "x/" + path.substr(4);
            int fw = 0, fh = 0;
            EXPECT_EQ(readPngSize(fine, fw, fh), "") << fine;
            EXPECT_EQ(fw, k * w) << fine;
            EXPECT_EQ(fh, k * h) << fine;
        }
    }
    // 11 for fresh puzzles, their help page among them; 188 for running text; the
    // level select's star, the sound switch without a device and the sixth help page;
    // 6 for the victory's card and buttons; 18 for the fresh screen's picks and the
    // archive, statistics and unfinished screens; 1 for the words screen.
    EXPECT_EQ(pictures, 334) << "every picture the game loads";
}

// ---------------------------------------------------------------- clear and opaque parts

TEST_P(EverySet, BoardFrameIsClearOverEveryBoardShapeAndOpaqueElsewhere) {
    const Pixels p = loadInSet("gfx/gameboard.png");
    ASSERT_EQ(p.width, 320 * set());
    std::string first;
    EXPECT_EQ(countWhere(
                  p, [](int x, int y, int a) { return inBoardWindow(x, y) && a != 0; }, first, set()),
              0)
        << "not clear over a board, first at " << first;
    EXPECT_EQ(countWhere(
                  p, [](int x, int y, int a) { return !inBoardWindow(x, y) && a != 255; }, first, set()),
              0)
        << "not opaque outside the boards, first at " << first;
}

TEST_P(EverySet, ShuttersAreClearOverTheirBoardAndCoverTheRestOfTheWindow) {
    // shutterN masks what its board leaves open of the frame's window.
    const struct {
        const char* file;
        const char* board;
    } cases[] = {
        {"gfx/shutter1.png", "5x4"},
        {"gfx/shutter2.png", "4x4"},
        {"gfx/shutter3.png", "4x3"},
        {"gfx/shutter4.png", "3x3"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        const Pixels p = loadInSet(c.file);
        ASSERT_EQ(p.height, 435 * set());
        const Rect board = std::find_if(std::begin(kBoards), std::end(kBoards), [&](const BoardShape& b) {
                               return std::string(b.name) == c.board;
                           })->rect;
        std::string first;
        EXPECT_EQ(countWhere(
                      p, [&](int x, int y, int a) { return inside(board, x, y) && a != 0; }, first, set()),
                  0)
            << "covers its own board at " << first;
        EXPECT_EQ(countWhere(
                      p, [&](int x, int y, int a) { return inBoardWindow(x, y) && !inside(board, x, y) && a != 255; },
                      first, set()),
                  0)
            << "leaves part of the window uncovered at " << first;
    }
}

TEST_P(EverySet, LevelSelectFrameIsClearOverTheListOnlyAndTheDownArrowSparesIt) {
    const Rect list = layout::levelList;
    const Pixels frame = loadInSet("gfx/levelSelect.png");
    std::string first;
    EXPECT_EQ(countWhere(
                  frame, [&](int x, int y, int a) { return inside(list, x, y) && a != 0; }, first, set()),
              0)
        << first;
    EXPECT_EQ(countWhere(
                  frame, [&](int x, int y, int a) { return !inside(list, x, y) && a != 255; }, first, set()),
              0)
        << first;

    // Their rows above the list's bottom edge lie over the list.
    for (const char* file : {"gfx/arrowDown.png", "gfx/arrowDownOff.png"}) {
        const Pixels down = loadInSet(file);
        auto overList = [](int, int y, int a) {
            return layout::arrowDownAt.y + y <= layout::levelList.bottom && a != 0;
        };
        EXPECT_EQ(countWhere(down, overList, first, set()), 0) << file << " " << first;
    }
}

TEST_P(EverySet, ScreensCoverTheWholeWindow) {
    // Help pages are drawn without clearing first; the others stand alone too.
    for (const char* file : {"gfx/loading.png", "gfx/mainmenu.png", "gfx/options.png", "gfx/help1.png", "gfx/help2.png",
                             "gfx/help3.png", "gfx/help4.png", "gfx/help5.png", "gfx/help6.png"}) {
        SCOPED_TRACE(file);
        const Pixels p = loadInSet(file);
        std::string first;
        EXPECT_EQ(countWhere(
                      p, [](int, int, int a) { return a != 255; }, first, set()),
                  0)
            << first;
    }
}

TEST(Dimmer, IsAUniformThinVeilThatEightLayersDoNotBlackOut) {
    const Pixels p = load("gfx/dimmer.png");
    ASSERT_FALSE(p.rgba.empty());
    const std::vector<unsigned char> first(p.rgba.begin(), p.rgba.begin() + 4);
    for (size_t i = 0; i < p.rgba.size(); i += 4)
        ASSERT_TRUE(std::equal(first.begin(), first.end(), p.rgba.begin() + i)) << "pixel " << i / 4;
    const double a = first[3] / 255.0;
    EXPECT_GT(a, 0.03);
    EXPECT_LT(1.0 - std::pow(1.0 - a, 8), 0.85) << "eight layers hide the board";
    EXPECT_LT(luminanceAt(p, 0, 0), 0.05) << "it should darken";
}

TEST_P(EverySet, CursorHotSpotIsOpaqueAndEveryPixelIsCrisp) {
    // Drawn twice a frame at the same place: half-clear pixels would double up.
    const Pixels p = loadInSet("gfx/cursor.png");
    const int k = set();
    ASSERT_GT(p.width, 14 * k);
    ASSERT_GT(p.height, 14 * k);
    EXPECT_EQ(alphaAt(p, 14 * k, 14 * k), 255);
    std::string first;
    EXPECT_EQ(countWhere(
                  p, [](int, int, int a) { return a != 0 && a != 255; }, first, set()),
              0)
        << first;
    // The hot spot is the tip: nothing above or to the left of it.
    EXPECT_EQ(countWhere(
                  p, [](int x, int y, int a) { return (x < 14 || y < 14) && a != 0; }, first, set()),
              0)
        << first;
}

// Each button's label or icon is drawn inside its hit rectangle: the picture is
// opaque there and shows light writing on a darker face, or dark on light.
struct ButtonCase {
    const char* file;
    int drawX, drawY;  // where the picture's corner is drawn
    Rect hit;          // window pixels
};
// The undo button's rectangle reaches below the window, which ends at row 479.
constexpr Rect undoOnScreen{layout::undoButton.left, layout::undoButton.top, layout::undoButton.right,
                            layout::screenHeight - 1};
const ButtonCase kButtons[] = {
    {"gfx/gameboard.png", 0, 0, layout::backButton},
    {"gfx/gameboard.png", 0, 0, layout::helpButton},
    {"gfx/gameboard.png", 0, 0, undoOnScreen},
    {"gfx/levelSelect.png", 0, 0, layout::backButton},
    {"gfx/levelSelect.png", 0, 0, layout::helpButton},
    {"gfx/mainmenu.png", 0, 0, layout::titlePlay},
    {"gfx/mainmenu.png", 0, 0, layout::titleOptions},
    {"gfx/titleFresh.png", layout::titleFreshAt.x, layout::titleFreshAt.y, layout::titleFresh},
    {"gfx/fresh.png", 0, 0, layout::freshSize(0)},
    {"gfx/fresh.png", 0, 0, layout::freshSize(6)},
    {"gfx/fresh.png", 0, 0, layout::freshDifficulty(0)},
    {"gfx/fresh.png", 0, 0, layout::freshDifficulty(2)},
    {"gfx/fresh.png", 0, 0, layout::freshNew},
    {"gfx/fresh.png", 0, 0, layout::freshDaily},
    {"gfx/fresh.png", 0, 0, layout::freshResume},
    {"gfx/freshResumeOff.png", layout::freshResumeAt.x, layout::freshResumeAt.y, layout::freshResume},
    {"gfx/fresh.png", 0, 0, layout::freshArchive},
    {"gfx/fresh.png", 0, 0, layout::freshStatistics},
    {"gfx/freshPick0.png", layout::freshPickAt(layout::freshSize(0)).x, layout::freshPickAt(layout::freshSize(0)).y,
     layout::freshSize(0)},
    {"gfx/freshPick6.png", layout::freshPickAt(layout::freshSize(6)).x, layout::freshPickAt(layout::freshSize(6)).y,
     layout::freshSize(6)},
    {"gfx/freshPickE.png", layout::freshPickAt(layout::freshDifficulty(0)).x,
     layout::freshPickAt(layout::freshDifficulty(0)).y, layout::freshDifficulty(0)},
    {"gfx/freshPickM.png", layout::freshPickAt(layout::freshDifficulty(1)).x,
     layout::freshPickAt(layout::freshDifficulty(1)).y, layout::freshDifficulty(1)},
    {"gfx/words.png", 0, 0, layout::wordsUp},
    {"gfx/words.png", 0, 0, layout::wordsDown},
    {"gfx/options.png", 0, 0, layout::optionsSound},
    {"gfx/options.png", 0, 0, layout::optionsReset},
    {"gfx/back.png", layout::optionsBackAt.x, layout::optionsBackAt.y, layout::optionsBack},
    {"gfx/arrowUp.png", layout::arrowUpAt.x, layout::arrowUpAt.y, layout::pageUp},
    {"gfx/arrowDown.png", layout::arrowDownAt.x, layout::arrowDownAt.y, layout::pageDown},
    {"gfx/confirm.png", layout::confirmAt.x, layout::confirmAt.y, layout::confirmYes},
    {"gfx/confirm.png", layout::confirmAt.x, layout::confirmAt.y, layout::confirmNo},
    {"gfx/help1.png", 0, 0, layout::backButton},
    {"gfx/help1.png", 0, 0, layout::helpButton},
    {"gfx/help4.png", 0, 0, layout::backButton},
    {"gfx/help4.png", 0, 0, layout::helpButton},
    {"gfx/help5.png", 0, 0, layout::backButton},
    {"gfx/help5.png", 0, 0, layout::helpButton},
    {"gfx/help6.png", 0, 0, layout::backButton},
    {"gfx/help6.png", 0, 0, layout::helpButton},
};

TEST(Buttons, EachHitRectangleShowsAMarkedButton) {
    for (const ButtonCase& c : kButtons) {
        SCOPED_TRACE(std::string(c.file) + " at (" + std::to_string(c.hit.left) + "," + std::to_string(c.hit.top) +
                     ")");
        const Pixels p = load(c.file);
        const int cx = (c.hit.left + c.hit.right) / 2 - c.drawX;
        const int cy = (c.hit.top + c.hit.bottom) / 2 - c.drawY;
        ASSERT_TRUE(cx >= 0 && cy >= 0 && cx < p.width && cy < p.height);
        EXPECT_EQ(alphaAt(p, cx, cy), 255) << "nothing at the button's centre";
        double lo = 1, hi = 0;
        for (int y = c.hit.top; y <= c.hit.bottom; ++y)
            for (int x = c.hit.left; x <= c.hit.right; ++x) {
                const int px = x - c.drawX, py = y - c.drawY;
                if (px < 0 || py < 0 || px >= p.width || py >= p.height || alphaAt(p, px, py) != 255) continue;
                lo = std::min(lo, luminanceAt(p, px, py));
                hi = std::max(hi, luminanceAt(p, px, py));
            }
        EXPECT_GE(contrast(lo, hi), 4.5) << "no legible label or icon";
    }
}

TEST(Buttons, DisabledUndoHidesEveryGoldPixelOfTheUndoButton) {
    // Drawn at its place over the frame's undo button: none of the lit button's
    // gold may show round it or through it.
    const Pixels frame = load("gfx/gameboard.png");
    const Pixels off = load("gfx/butterflyOff.png");
    int gold = 0, shown = 0;
    for (int y = undoOnScreen.top; y <= undoOnScreen.bottom; ++y)
        for (int x = undoOnScreen.left; x <= undoOnScreen.right; ++x) {
            const unsigned char* px = &frame.rgba[(static_cast<size_t>(y) * frame.width + x) * 4];
            if (!(px[0] > 180 && px[1] > 120 && px[2] < 110)) continue;
            ++gold;
            const int ox = x - layout::undoOffAt.x, oy = y - layout::undoOffAt.y;
            if (ox >= off.width || oy >= off.height || alphaAt(off, ox, oy) != 255) ++shown;
        }
    EXPECT_GT(gold, 50) << "the frame's undo button should be lit gold";
    EXPECT_EQ(shown, 0);
}

TEST(Buttons, DimmedPageArrowsAreDarkerAndHaveNoGold) {
    // Shown where there is no page to go to: no lit rim, a duller face and mark.
    const struct {
        const char* on;
        const char* off;
    } arrows[] = {{"gfx/arrowUp.png", "gfx/arrowUpOff.png"}, {"gfx/arrowDown.png", "gfx/arrowDownOff.png"}};
    for (const auto& a : arrows) {
        SCOPED_TRACE(a.off);
        const std::vector<double> on = sortedLuminances(load(a.on)), off = sortedLuminances(load(a.off));
        ASSERT_FALSE(on.empty());
        ASSERT_FALSE(off.empty());
        EXPECT_GE(contrast(on.back(), off.back()), 3.0) << "its brightest mark should be far duller";
        EXPECT_LT(off[off.size() / 2], on[on.size() / 2]) << "its face should be darker";
        const Pixels p = load(a.off);
        std::string first;
        EXPECT_EQ(countWhere(
                      p,
                      [&](int x, int y, int alpha) {
                          const unsigned char* px = &p.rgba[(static_cast<size_t>(y) * p.width + x) * 4];
                          return alpha > 0 && px[0] > 180 && px[1] > 120 && px[2] < 110;
                      },
                      first),
                  0)
            << "gold at " << first;
    }
}

TEST_P(EverySet, ResetQuestionCoversTheWholeSoundButton) {
    // Drawn over the options, it must hide the sound button and its anti-aliased
    // edge (one pixel round its rectangle) completely.
    const Pixels popup = loadInSet("gfx/confirm.png");
    const Rect sound = layout::optionsSound;
    const int k = set();
    int shown = 0;
    std::string first;
    for (int y = k * (sound.top - 1); y < k * (sound.bottom + 2); ++y)
        for (int x = k * (sound.left - 1); x < k * (sound.right + 2); ++x) {
            const int px = x - k * layout::confirmAt.x, py = y - k * layout::confirmAt.y;
            if (px >= 0 && py >= 0 && px < popup.width && py < popup.height && alphaAt(popup, px, py) == 255) continue;
            if (shown++ == 0) first = "(" + std::to_string(x / k) + "," + std::to_string(y / k) + ")";
        }
    EXPECT_EQ(shown, 0) << "the sound button shows at " << first;
}

// ---------------------------------------------------------------- contrast

// The luminance of each pixel of `area` of the picture as the screen shows it:
// clear parts show the black the screens are cleared to.
std::vector<double> luminancesOver(const Pixels& p, const Rect& area) {
    std::vector<double> l;
    for (int y = area.top; y <= area.bottom; ++y)
        for (int x = area.left; x <= area.right; ++x) l.push_back(luminanceAt(p, x, y, true));
    return l;
}

// Within `area` the commonest shade (the median) is what lies behind; the mark is
// the shade farthest from it, leaving out the two most extreme pixels so that a
// stray anti-aliased speck does not count.
double markContrast(const Pixels& p, const Rect& area) {
    std::vector<double> l = luminancesOver(p, area);
    std::sort(l.begin(), l.end());
    const double behind = l[l.size() / 2];
    std::vector<double> away;
    for (double v : l) away.push_back(contrast(v, behind));
    std::sort(away.begin(), away.end());
    return away[away.size() - 3];
}

struct ContrastCase {
    const char* what;
    const char* file;
    Rect area;  // picture pixels
    double minimum;
};
// Lines and outlines that carry meaning need 3:1 against what is behind them, writing 4.5:1.
const ContrastCase kContrasts[] = {
    {"blank tile: dashed outline", "gfx/tiles/_.png", {6, 18, 13, 44}, 3.0},
    {"blank tile: grip dots", "gfx/tiles/_.png", {22, 20, 42, 40}, 3.0},
    {"new level: ring", "gfx/icoLevNew.png", {9, 8, 27, 25}, 3.0},
    {"new level: plate edge", "gfx/icoLevNew.png", {30, 4, 45, 28}, 3.0},
    {"started level: half ring", "gfx/icoLevStarted.png", {9, 8, 27, 25}, 3.0},
    {"started level: plate edge", "gfx/icoLevStarted.png", {30, 4, 45, 28}, 3.0},
    {"solved level: check", "gfx/icoLevClear.png", {6, 6, 30, 27}, 3.0},
    {"solved level: plate edge", "gfx/icoLevClear.png", {30, 4, 45, 28}, 3.0},
    {"digit", "gfx/1.png", {0, 0, 11, 19}, 4.5},
    {"board: LEVEL label", "gfx/gameboard.png", {236, 9, 272, 20}, 4.5},
    {"level select: SOLVED label", "gfx/levelSelect.png", {130, 429, 176, 439}, 4.5},
    {"options: sound off label", "gfx/options.png", {148, 271, 206, 285}, 4.5},
    {"options: sound off icon", "gfx/options.png", {104, 265, 134, 290}, 3.0},
    {"options: no device label", "gfx/sndNoDevice.png", {42, 9, 106, 23}, 4.5},
    {"reset question: note", "gfx/confirm.png", {30, 40, 215, 54}, 4.5},
    {"title: subtitle", "gfx/mainmenu.png", {90, 156, 230, 172}, 4.5},
    {"title: footer", "gfx/mainmenu.png", {60, 452, 260, 466}, 4.5},
    {"help 1: page dots", "gfx/help1.png", {147, 417, 183, 431}, 3.0},
    {"help 1: board label", "gfx/help1.png", {48, 206, 110, 220}, 4.5},
    {"help 3: blank label", "gfx/help3.png", {60, 214, 116, 228}, 4.5},
    {"help 4: a key", "gfx/help4.png", {20, 162, 112, 176}, 4.5},
    {"help 4: section title", "gfx/help4.png", {110, 310, 210, 322}, 4.5},
    {"help 5: a choice", "gfx/help5.png", {20, 168, 112, 182}, 4.5},
    {"help 6: a key", "gfx/help6.png", {20, 101, 112, 113}, 4.5},
    {"help 6: what it does", "gfx/help6.png", {120, 101, 300, 127}, 4.5},
};

TEST(Contrast, MeaningfulLinesAndWritingStandOutFromWhatIsBehind) {
    for (const ContrastCase& c : kContrasts) {
        SCOPED_TRACE(std::string(c.what) + " (" + c.file + ")");
        const Pixels p = load(c.file);
        ASSERT_TRUE(c.area.right < p.width && c.area.bottom < p.height);
        EXPECT_GE(markContrast(p, c.area), c.minimum);
    }
}

TEST(LevelButtons, PlatesSpanTheirVisibleWidthOnly) {
    // The focus ring goes round that width, and the numbers are centred over it.
    for (const char* file : {"gfx/icoLevNew.png", "gfx/icoLevStarted.png", "gfx/icoLevClear.png"}) {
        SCOPED_TRACE(file);
        const Box ink = inkBox(load(file));
        EXPECT_LE(ink.left, 1);
        EXPECT_LE(ink.right, layout::levelPlateWidth - 1);
        EXPECT_GE(ink.right, layout::levelPlateWidth - 2);
    }
}

TEST(LevelButtons, SolvedStartedAndNewDifferInGreyscaleByBrightnessAndShape) {
    // Compared as grey: the face by its median shade, the mark as the set of
    // pixels inside the rim that stand 2:1 away from the face.
    const char* const files[] = {"gfx/icoLevNew.png", "gfx/icoLevStarted.png", "gfx/icoLevClear.png"};
    const Rect inside{5, 5, 31, 28};
    double face[3];
    std::vector<bool> mark[3];
    for (int k = 0; k < 3; ++k) {
        const Pixels p = load(files[k]);
        std::vector<double> l = luminancesOver(p, inside);
        std::vector<double> sorted = l;
        std::sort(sorted.begin(), sorted.end());
        face[k] = sorted[sorted.size() / 2];
        for (double v : l) mark[k].push_back(contrast(v, face[k]) >= 2.0);
    }
    for (int a = 0; a < 3; ++a)
        for (int b = a + 1; b < 3; ++b) {
            SCOPED_TRACE(std::string(files[a]) + " and " + files[b]);
            EXPECT_GE(contrast(face[a], face[b]), 1.8) << "faces too alike in brightness";
            int either = 0, differ = 0;
            for (size_t i = 0; i < mark[a].size(); ++i) {
                either += mark[a][i] || mark[b][i];
                differ += mark[a][i] != mark[b][i];
            }
            EXPECT_GE(differ, either / 4) << "marks too alike in shape";
        }
    EXPECT_LT(face[0], face[1]) << "a started level is brighter than a new one";
    EXPECT_LT(face[1], face[2]) << "and a solved one brighter still";
}

// ---------------------------------------------------------------- tiles

std::string tileFile(char key, bool lit) {
    const std::string base = key == '_' ? "_" : std::string(1, static_cast<char>(key - 'A' + 'a'));
    return "gfx/tiles/" + base + (lit ? "_On" : "") + ".png";
}

// The face covers most of a tile, so it is the median shade.
double faceLuminance(const Pixels& p) {
    const std::vector<double> l = sortedLuminances(p);
    return l.empty() ? 0 : l[l.size() / 2];
}

TEST(Tiles, AllFiftyFourAreOpaque64PixelSquares) {
    const std::string keys = "_ABCDEFGHIJKLMNOPQRSTUVWXYZ";
    for (char k : keys)
        for (bool lit : {false, true}) {
            SCOPED_TRACE(tileFile(k, lit));
            const Pixels p = load(tileFile(k, lit));
            EXPECT_EQ(p.width, 64);
            EXPECT_EQ(p.height, 64);
            if (p.width == 64 && p.height == 64) {
                EXPECT_EQ(alphaAt(p, 32, 32), 255);
            }
        }
}

TEST(Tiles, EveryLetterGetsItsOwnPicture) {
    // The letter is filled into a template; a broken fill would give identical tiles.
    for (bool lit : {false, true}) {
        std::set<std::vector<unsigned char>> seen;
        for (char k = 'A'; k <= 'Z'; ++k) seen.insert(load(tileFile(k, lit)).rgba);
        seen.insert(load(tileFile('_', lit)).rgba);
        EXPECT_EQ(seen.size(), 27u) << (lit ? "lit" : "unlit");
    }
}

TEST(Tiles, LitTilesAreBrighterThanUnlitWithoutRelyingOnHue) {
    const std::string keys = "_ABCDEFGHIJKLMNOPQRSTUVWXYZ";
    for (char k : keys) {
        SCOPED_TRACE(k);
        const double off = faceLuminance(load(tileFile(k, false)));
        const double on = faceLuminance(load(tileFile(k, true)));
        EXPECT_GE(contrast(on, off), 3.0) << "lit " << on << " unlit " << off;
        EXPECT_GT(on, off);
    }
}

TEST(Tiles, LettersStandOutFromTheirFace) {
    // The face is the commonest shade (the median of the opaque pixels); the letter
    // is the far end on the other side of it.
    for (char k = 'A'; k <= 'Z'; ++k)
        for (bool lit : {false, true}) {
            SCOPED_TRACE(tileFile(k, lit));
            const std::vector<double> l = sortedLuminances(load(tileFile(k, lit)));
            ASSERT_FALSE(l.empty());
            const double face = l[l.size() / 2];
            const double letter = lit ? l[l.size() / 50] : l[l.size() - 1 - l.size() / 50];
            EXPECT_GE(contrast(face, letter), 4.5);
        }
}

// ---------------------------------------------------------------- victory caption

TEST(VictoryLetters, EachIsCentredInItsPicture) {
    // Every caption letter is stretched to the same box and placed by its centre,
    // so the glyph must sit in the middle whatever its own width.
    for (const char* name : {"vY", "vO", "vU", "vD", "vI", "vT", "vExclaim"}) {
        SCOPED_TRACE(name);
        const Pixels p = load(std::string("gfx/") + name + ".png");
        ASSERT_GT(p.width, 0);
        const Box ink = inkBox(p);
        ASSERT_GE(ink.right, 0) << "empty";
        EXPECT_NEAR((ink.left + ink.right) / 2.0, (p.width - 1) / 2.0, 3.0);
        EXPECT_GE(ink.bottom - ink.top + 1, p.height / 2) << "too small";
    }
}

}  // namespace
