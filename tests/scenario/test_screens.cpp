// The real screens, driven through the scripted clock and mouse, drawn into a real
// window and read back. Each test runs the screen cycle until its script quits.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <sstream>

#include "game/assets.h"
#include "game/boardview.h"
#include "game/game.h"
#include "game/layout.h"
#include "game/menus.h"
#include "game/puzzleinplay.h"
#include "game/screen.h"
#include "game/text.h"
#include "game/words.h"
#include "progress/freshrecord.h"
#include "progress/record.h"
#include "progress/savefile.h"
#include "progress/scores.h"
#include "puzzle/board.h"
#include "puzzle/fresh.h"
#include "puzzle/grid.h"
#include "puzzle/levels.h"
#include "puzzle/par.h"
#include "puzzle/play.h"
#include "runtime/display.h"
#include "runtime/loop.h"
#include "runtime/renderer.h"
#include "runtime/sound.h"
#include "tests/harness/files.h"
#include "tests/harness/game_folder.h"
#include "tests/harness/press_points.h"
#include "tests/harness/save_codec.h"
#include "tests/harness/scripted_platform.h"

namespace fs = std::filesystem;

namespace {

// The game the current case runs, while it runs and after it ended.
Game* game = nullptr;
std::shared_ptr<const Assets> assets;

bool levelActive() { return game->puzzle().isActive(); }
bool sliding() {
    const BoardView* view = game->boardOnScreen();
    return view && view->sliding();
}
int ticks() { return game->ticks(); }
int currentLevel() { return game->puzzle().level(); }
const Board& board() { return game->puzzle().board(); }
const Play& play() { return game->puzzle().play(); }

// The middle of level button (row, column) as the first page lays them out; rows
// past the third lie behind the frame.
ivec2 levelIcon(int row, int column) {
    return press::levelButton(row * layout::levelColumns + column,
                              ivec2(assets->levNew->width, assets->levNew->height));
}
// A click on an arrow, then time for the page to move (clicks during the move are not read).
void turnPage(ScriptedPlatform& sp, ivec2 arrow) {
    sp.click(arrow).after(400, [] {});
}
// The middle of cell (r, c) of a level, on screen.
ivec2 cellCentre(int level, int r, int c) {
    LetterGrid grid = levelGoal(level);
    return press::cell(grid.rowCount, grid.columnCount, r, c);
}

// A pixel of a built picture that is fully opaque, with its colour, for checking that it is on screen.
struct Mark {
    int x, y;
    unsigned char r, g, b;
};
Mark opaquePixelOf(const char* file, ivec2 at) {
    Pixels p;
    EXPECT_EQ(decodePng(file, p), "");
    for (int y = p.height / 2; y < p.height; ++y)
        for (int x = p.width / 2; x < p.width; ++x) {
            const unsigned char* px = &p.rgba[(static_cast<size_t>(y) * p.width + x) * 4];
            if (px[3] == 255) return {at.x + x, at.y + y, px[0], px[1], px[2]};
        }
    ADD_FAILURE() << file << " has no opaque pixel";
    return {};
}
bool shows(const Pixels& frame, const Mark& m) {
    const unsigned char* px = &frame.rgba[(static_cast<size_t>(m.y) * frame.width + m.x) * 4];
    return std::abs(px[0] - m.r) < 3 && std::abs(px[1] - m.g) < 3 && std::abs(px[2] - m.b) < 3;
}

// Whether the frame shows every opaque pixel of a built picture drawn at (x, y).
bool showsPicture(const Pixels& frame, const char* file, ivec2 at) {
    Pixels p;
    EXPECT_EQ(decodePng(file, p), "");
    for (int y = 0; y < p.height; ++y)
        for (int x = 0; x < p.width; ++x) {
            const unsigned char* px = &p.rgba[(static_cast<size_t>(y) * p.width + x) * 4];
            if (px[3] == 255 && !shows(frame, {at.x + x, at.y + y, px[0], px[1], px[2]})) return false;
        }
    return true;
}

// The victory has come to rest: its buttons show, nothing over them.
bool victoryResting() {
    return showsPicture(readFramebuffer(), "gfx/victoryNext.png", {layout::victoryNext.left, layout::victoryNext.top});
}

// What each button of the level select's first page shows: 'v' solved, 's' started,
// 'n' new, '?' none of them.
std::string levelPictures(const Pixels& frame) {
    std::string shown;
    for (int i = 0; i < layout::levelsPerPage; ++i) {
        const ivec2 at = layout::levelButtonAt(i);
        shown += showsPicture(frame, "gfx/icoLevClear.png", at)     ? 'v'
                 : showsPicture(frame, "gfx/icoLevStarted.png", at) ? 's'
                 : showsPicture(frame, "gfx/icoLevNew.png", at)     ? 'n'
                                                                    : '?';
    }
    return shown;
}

// tools/screenshots points VARNOK_SCREENSHOT_DIR at the README's pictures.
void keepForReadme(const std::string& name, const Pixels& frame) {
    if (const char* dir = std::getenv("VARNOK_SCREENSHOT_DIR"))
        encodePng(std::string(dir) + "/" + name + ".png", frame);
}

class ScreensTest : public testing::Test {
public:
    static void SetUpTestSuite() {
        folder = new GameFolder;
        openTestWindow(backdropColour);
        assets = std::make_shared<const Assets>();
    }
    static void TearDownTestSuite() {
        assets.reset();
        delete folder;
    }

    void SetUp() override {
        fs::remove(saveFileName);
        fs::remove(scoresFileName);
        fs::remove(freshFileName);
        progress = ProgressRecord();
        scores = Scores();
        freshRecord = FreshRecord();
        ended.reset();
        game = nullptr;
        setSoundEnabled(true);
        frames = 0;
        onFrame = nullptr;
        sp.reset();  // before the next one installs itself
        sp = std::make_unique<ScriptedPlatform>();
        sp->beforeSwap = [this] {
            ++frames;
            if (onFrame) onFrame();
        };
    }
    void TearDown() override {
        ended.reset();
        sp.reset();
    }

    // Runs the screen cycle until the script quits; returns what the game printed. With
    // `asked`, as a start that asks for that puzzle: loading, the title, then the puzzle;
    // with `first`, on that screen.
    std::string runUntilQuit(std::optional<AskedPuzzle> asked = std::nullopt,
                             std::function<std::unique_ptr<Screen>(Game&)> first = {}) {
        testing::internal::CaptureStdout();
        int status = -1;
        ended = std::make_unique<Game>();
        game = ended.get();
        game->useAssets(assets);
        try {
            game->runOn(first ? first(*game) : asked ? makeLoadingScreen(*game, asked) : makeTitleScreen(*game));
        } catch (const ProcessExit& exit) {
            status = exit.status;
        } catch (const ScriptTimeout& timeout) {
            ADD_FAILURE() << timeout.what();
        }
        std::string printed = testing::internal::GetCapturedStdout();
        EXPECT_EQ(status, 0);
        EXPECT_TRUE(sp->scriptDone()) << "the game quit before its script ran out";
        return printed;
    }

    // Script: wait until the in-level loop runs (the intro is over).
    void waitForLevel() {
        sp->when([] { return levelActive(); }, [] {});
    }
    void waitTicksInScript(int count) {
        sp->when([] { return true; }, [this, count] { waitUntil = ticks() + count; });
        sp->when([this] { return ticks() >= waitUntil; }, [] {});
    }
    // Script: hints, one at a time once the last has come to rest, until the victory,
    // which a click then ends.
    void solveWithHints() {
        for (int k = 0; k < 16; ++k)
            sp->when([] { return !sliding(); },
                     [this] {
                         if (levelActive()) sp->queue(InputEvent(KeyPress{Key::Letter, 'H'}));
                     })
                .after(100, [] {});
        sp->when([] { return !levelActive(); }, [] {}).when(victoryResting, [] {}).click(press::back);
    }
    void enterLevel(int row, int column) {
        sp->click(press::titlePlay).click(levelIcon(row, column));
        waitForLevel();
    }
    // Drags the cell (r, c) of the level one way, then waits until the line rests.
    void slide(int level, int r, int c, int dx, int dy) {
        sp->when([] { return !sliding(); }, [] {});
        ivec2 p = cellCentre(level, r, c);
        sp->drag(p.x, p.y, p.x + dx, p.y + dy);
        sp->when([] { return !sliding(); }, [] {});
    }

    // What the game has printed so far in runUntilQuit, for a script step to tell
    // what one probe printed.
    static std::string printedSoFar() {
        std::fflush(stdout);
        std::string path = "/proc/self/fd/" + std::to_string(STDOUT_FILENO);
        Bytes all = readFile(path);
        return std::string(all.begin(), all.end());
    }
    static std::string printedSince(const std::string& mark) { return printedSoFar().substr(mark.size()); }

    static GameFolder* folder;
    std::string printedMark;
    std::unique_ptr<ScriptedPlatform> sp;
    std::unique_ptr<Game> ended;  // the game of the last run, kept for what it holds
    std::function<void()> onFrame;
    int frames = 0;
    int waitUntil = 0;
};
GameFolder* ScreensTest::folder = nullptr;

}  // namespace

TEST_F(ScreensTest, TitleLevelSelectOptionsAndBackWriteNothing) {
    bool sawLevelSelect = false, sawOptions = false;
    Mark lock = opaquePixelOf("gfx/icoLevNew.png", layout::levelButtonAt(0));
    Mark back = opaquePixelOf("gfx/back.png", layout::optionsBackAt);
    onFrame = [&] {
        Pixels frame = readFramebuffer();
        sawLevelSelect |= shows(frame, lock);
        sawOptions |= shows(frame, back);
    };
    sp->click(10, 10)  // nothing there
        .click(press::titlePlay)
        .click(press::back)
        .click(press::titleOptions)
        .click(press::optionsBack)
        .quit();
    std::string printed = runUntilQuit();
    EXPECT_EQ(printed, "-1");
    EXPECT_TRUE(sawLevelSelect);
    EXPECT_TRUE(sawOptions);
    EXPECT_FALSE(fs::exists(saveFileName)) << "leaving menus writes nothing";
}

TEST_F(ScreensTest, OptionsSoundToggleAndReset) {
    // The switch shows its setting where a device can be heard by: OpenAL Soft's null one.
    struct SoundDevice {
        SoundDevice() {
            setenv("ALSOFT_DRIVERS", "null", 1);
            initAudio();
        }
        ~SoundDevice() { shutdownAudio(); }
    } device;
    ASSERT_TRUE(audioDeviceOpen());
    Mark soundOnMark = opaquePixelOf("gfx/sndON.png", layout::soundOnAt);
    Mark popupMark = opaquePixelOf("gfx/confirm.png", layout::confirmAt);
    std::vector<int> fileSound;
    std::vector<bool> shownOn, shownPopup;
    progress.slots[5].cleared = 1;
    // Fresh puzzles too: one left unfinished, one solved, a day of the puzzle of the day.
    freshRecord.unfinished = {UnfinishedFresh{PuzzleId{ivec2(3, 3), Difficulty::Easy, 1}, "ABCDEFGH_", {}, true, true}};
    freshRecord.best["4x4-M-2"] = LevelScore{5, 5};
    freshRecord.dailySolved[todayUtc()] = 5;
    saveFresh();
    const std::string emptyFreshFile = serializeFresh(FreshRecord());
    auto look = [&] {
        Pixels frame = readFramebuffer();
        shownOn.push_back(shows(frame, soundOnMark));
        shownPopup.push_back(shows(frame, popupMark));
    };
    auto check = [&](std::function<void()> f) { sp->when([] { return true; }, f); };
    sp->click(press::titleOptions);
    check(look);
    sp->click(press::optionsSound);
    check([&] {
        fileSound.push_back(wordAt(readFile(saveFileName), saveLayout::soundOnAt));
        EXPECT_FALSE(soundEnabled());
    });
    sp->moveTo(0, 0);  // a frame later the switch shows off
    check(look);
    sp->click(press::optionsReset);
    check(look);
    sp->click(press::optionsBack).click(press::optionsSound);  // ignored while the question is open
    check([&] {
        look();
        EXPECT_FALSE(soundEnabled());
    });
    sp->click(press::confirmNo);
    check([&] {
        EXPECT_EQ(completionPercent(), 1);
        EXPECT_FALSE(freshRecord.unfinished.empty()) << "No keeps fresh puzzles";
    });
    sp->click(press::optionsReset).click(press::confirmYes);
    check([&] {
        look();
        EXPECT_EQ(completionPercent(), 0);
        EXPECT_EQ(progress.soundOn, 0) << "a reset keeps the sound setting";
        EXPECT_EQ(wordAt(readFile(saveFileName), saveLayout::clearedAt(5)), 0) << "the reset is saved at once";
        EXPECT_EQ(wordAt(readFile(saveFileName), saveLayout::soundOnAt), 0);
        const Bytes fresh = readFile(freshFileName);
        EXPECT_EQ(std::string(fresh.begin(), fresh.end()), emptyFreshFile) << "fresh puzzles are reset on disk";
        EXPECT_TRUE(freshRecord.unfinished.empty());
        EXPECT_TRUE(freshRecord.best.empty());
        EXPECT_TRUE(freshRecord.dailySolved.empty());
    });
    sp->click(press::optionsSound);
    check([&] {
        fileSound.push_back(wordAt(readFile(saveFileName), saveLayout::soundOnAt));
        EXPECT_TRUE(soundEnabled());
        EXPECT_EQ(wordAt(readFile(saveFileName), saveLayout::clearedAt(5)), 0);
    });
    sp->quit();
    runUntilQuit();
    EXPECT_EQ(fileSound, (std::vector<int>{0, 1}));
    EXPECT_EQ(shownOn, (std::vector<bool>{true, false, false, false, false}));
    EXPECT_EQ(shownPopup, (std::vector<bool>{false, false, true, true, false}));
}

TEST_F(ScreensTest, LevelSelectPagingAndChoosing) {
    struct Case {
        const char* name;
        std::function<void(ScriptedPlatform&)> script;
        int level;  // the level started, -1 for none
    };
    auto holdOn = [](ivec2 p, int pages) {
        return [=](ScriptedPlatform& sp) { sp.moveTo(p.x, p.y).press().after(2000 * pages, [] {}).release(); };
    };
    const Case cases[] = {
        {"icon on the first page", [](auto& sp) { sp.click(levelIcon(1, 2)); }, 7},
        {"number above the icon", [](auto& sp) { sp.click(levelIcon(0, 0).x, layout::levelNumberAt(0).y + 10); }, 0},
        {"row behind the frame", [](auto& sp) { sp.click(levelIcon(3, 0)); }, -1},
        {"up arrow on the first page", [](auto& sp) { sp.click(press::pageUp).click(levelIcon(0, 0)); }, 0},
        {"one page down",
         [](auto& sp) {
             turnPage(sp, press::pageDown);
             sp.click(levelIcon(0, 0));
         },
         15},
        {"held to the last page",
         [&](auto& sp) {
             holdOn(press::pageDown, 6)(sp);
             sp.click(levelIcon(2, 4));
         },
         74},
        {"down then up",
         [](auto& sp) {
             turnPage(sp, press::pageDown);
             turnPage(sp, press::pageUp);
             sp.click(levelIcon(0, 1));
         },
         1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        sp->click(press::titlePlay);
        c.script(*sp);
        sp->after(100, [] {}).quit();
        runUntilQuit();
        EXPECT_EQ(currentLevel(), c.level);
    }
}

TEST_F(ScreensTest, SolvingLevelOneAndReturningToTheLevelSelect) {
    int solvedAtTick = -1;
    std::vector<long> victoryLayers;  // brightness of the bottom bar, frame by frame
    onFrame = [&] {
        if (solvedAtTick < 0 && progress.slots[0].cleared) solvedAtTick = ticks();
        if (solvedAtTick >= 0 && victoryLayers.size() < 55) {
            Pixels frame = readFramebuffer();
            long sum = 0;
            for (size_t k = 420 * 320 * 4; k < frame.rgba.size(); ++k)
                if (k % 4 != 3) sum += frame.rgba[k];
            victoryLayers.push_back(sum);
        }
    };
    bool clearShown = false;
    enterLevel(0, 0);
    slide(0, 0, 2, 0, 40);       // column 2 down solves "_F_-MOM-_R_"
    sp->click(levelIcon(0, 0));  // too early: the victory ignores it
    sp->when([&] { return solvedAtTick >= 0 && ticks() > solvedAtTick + 120; }, [] {});
    sp->click(levelIcon(0, 0));  // cuts the caption short; must not start level 1 again
    sp->when(victoryResting, [] {}).click(press::back);
    sp->moveTo(5, 5).after(300, [&] { clearShown = levelPictures(readFramebuffer())[0] == 'v'; });
    sp->quit();
    std::string printed = runUntilQuit();
    EXPECT_EQ(printed.substr(0, 2), "-1");
    EXPECT_NE(printed.find("curr:\n_F_MOM_R_\ngoal:\n_F_MOM_R_\n"), std::string::npos);
    EXPECT_EQ(printed.substr(printed.size() - 1), "0") << "rebuilt once, on the page of level 1";
    EXPECT_TRUE(clearShown);
    EXPECT_EQ(completionPercent(), 1);
    std::vector<unsigned char> file = readFile(saveFileName);
    ASSERT_EQ(file.size(), saveLayout::emptyBytes + saveLayout::moveBytes);
    EXPECT_EQ(wordAt(file, saveLayout::clearedAt(0)), 1) << "cleared";
    EXPECT_EQ(wordAt(file, saveLayout::startFreshAt(0)), 1) << "starts fresh next time";
    EXPECT_EQ(wordAt(file, saveLayout::historiesAt), 1) << "one move in level 1's history";
    // Dimmer layers: none on the first five frames, then one more every six frames, at most eight.
    ASSERT_GE(victoryLayers.size(), 50u);
    for (size_t k = 1; k < 50; ++k) {
        if ((k + 1) % 6 == 0) EXPECT_LT(victoryLayers[k], victoryLayers[k - 1]) << "frame " << k + 1;
        else EXPECT_EQ(victoryLayers[k], victoryLayers[k - 1]) << "frame " << k + 1;
    }
    EXPECT_EQ(victoryLayers[54], victoryLayers[49]);
}

TEST_F(ScreensTest, AVictorysCaptionIsCutShortByANewPressNotByTheButtonThatMadeTheLastSlide) {
    int solvedAtTick = -1;
    onFrame = [&] {
        if (solvedAtTick < 0 && progress.slots[0].cleared) solvedAtTick = ticks();
    };
    bool restingWhileHeld = true, restingAfterNewPress = false;
    std::string afterNewPress;
    enterLevel(0, 0);
    // Column 2 down solves level 1; the button that made the slide stays down.
    const ivec2 p = cellCentre(0, 0, 2);
    sp->moveTo(p.x, p.y).press();
    for (int k = 1; k <= 4; ++k) sp->moveTo(p.x, p.y + 10 * k);
    sp->when([&] { return solvedAtTick >= 0 && ticks() > solvedAtTick + 90; },
             [&] { restingWhileHeld = victoryResting(); });
    // A new press 100 ticks in: the card comes well before the caption would have ended by itself.
    sp->release().moveTo(5, 5).press().release();
    sp->when([&] { return ticks() > solvedAtTick + 150; }, [&] { restingAfterNewPress = victoryResting(); });
    // The victory then stays until the player chooses.
    sp->click(5, 5).after(300, [&] { afterNewPress = levelPictures(readFramebuffer()); });
    sp->quit();
    runUntilQuit();
    EXPECT_FALSE(restingWhileHeld) << "the held button cut the caption short";
    EXPECT_TRUE(restingAfterNewPress) << "a new press did not";
    EXPECT_EQ(afterNewPress, std::string(layout::levelsPerPage, '?')) << "a press on no button left the victory";
}

// Once it rests, the victory shows the solved words undimmed, the moves, the par and
// the best beside them, and marks a solve that beat the best kept before it.
TEST_F(ScreensTest, TheVictoryShowsTheBestBesideTheSolveAndMarksANewBest) {
    const int digitWidth = assets->digit[0]->width;
    // Whether the card's well centred on `centre` reads the one digit `n`.
    auto wellReads = [&](const Pixels& frame, ivec2 centre, int n) {
        const ivec2 at{layout::victoryScoreX + centre.x - digitWidth / 2, layout::victoryCardTop + centre.y};
        return showsPicture(frame, ("gfx/" + std::to_string(n) + ".png").c_str(), at);
    };
    // Level 1's board moved up, its lit F in the middle of the top row.
    const ivec2 litF{128, 50};
    // Under the score plate and the verdict (at par or over it).
    const ivec2 newBestAt{100, layout::victoryCardTop + 34 + 4 + 28 + 4};
    const struct {
        const char* name;
        int storedBest;
        std::vector<int> columnSlides;  // column 2 down (+1) or up (-1)
        int moves, best;
        bool newBest;
    } cases[] = {
        {"a new best", 5, {1}, 1, 1, true},
        {"over the best", 1, {-1, 1, 1}, 3, 1, false},
        {"the first solve", 0, {1}, 1, 1, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        scores.levels[0].best = c.storedBest;
        bool moves = false, par = false, best = false, badge = false, board = false;
        enterLevel(0, 0);
        for (int step : c.columnSlides) slide(0, 0, 2, 0, 40 * step);
        sp->when(victoryResting, [&] {
            const Pixels frame = readFramebuffer();
            moves = wellReads(frame, layout::victoryMovesCentre, c.moves);
            par = wellReads(frame, layout::victoryParCentre, 1);
            best = wellReads(frame, layout::victoryBestCentre, c.best);
            badge = showsPicture(frame, "gfx/newBest.png", newBestAt);
            board = showsPicture(frame, "gfx/tiles/f_On.png", litF);
            if (c.newBest) keepForReadme("victory-new-best", frame);
        });
        sp->quit();
        runUntilQuit();
        EXPECT_TRUE(moves);
        EXPECT_TRUE(par);
        EXPECT_TRUE(best) << "the best shown";
        EXPECT_EQ(badge, c.newBest) << "the new best's mark";
        EXPECT_TRUE(board) << "the solved board, undimmed";
        EXPECT_EQ(scores.levels[0].best, c.best) << "the best kept";
    }
}

// Next: the following level, after the last the first one unsolved (or the level
// select when every level is solved), and after a fresh puzzle a new one like it.
TEST_F(ScreensTest, NextLeadsOnFromTheLastLevelAndFromAFreshPuzzle) {
    // Level 75 kept one slide from solved: column 0 slid down, so up solves it.
    auto oneSlideFromTheEnd = [] {
        constexpr int last = levelCount - 1;
        LetterGrid letters = levelGoal(last);
        const Move down{ivec2(0, 0), Down};
        applyMove(letters, down);
        LevelSlot& slot = progress.slots[last];
        slot.startFresh = 0;
        std::copy_n(&letters.cells[0][0], sizeof slot.letters, &slot.letters[0][0]);
        progress.histories[last] = {down};
        scores.lastLevel = last;  // the level select opens on its page
    };
    const struct {
        const char* name;
        int unsolved;  // the one level left unsolved besides the last, or -1
        int expected;  // the level Next opens, or -1 for the level select
    } cases[] = {{"a level left", 9, 9}, {"every level solved", -1, -1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        for (int k = 0; k < levelCount - 1; ++k) progress.slots[k].cleared = k != c.unsolved;
        oneSlideFromTheEnd();
        int opened = -2;
        std::string select;
        sp->click(press::titlePlay).click(levelIcon(2, 4));
        waitForLevel();
        slide(levelCount - 1, 1, 0, 0, -40);
        sp->when(victoryResting, [] {}).key(KeyPress{Key::Letter, 'N'});
        if (c.expected >= 0) {
            waitForLevel();
            sp->when([] { return true; }, [&] { opened = currentLevel(); });
        } else {
            sp->moveTo(5, 5).after(300, [&] { select = levelPictures(readFramebuffer()); });
        }
        sp->quit();
        runUntilQuit();
        EXPECT_TRUE(progress.slots[levelCount - 1].cleared) << "level 75 solved";
        if (c.expected >= 0) EXPECT_EQ(opened, c.expected);
        else EXPECT_EQ(select, std::string(layout::levelsPerPage, 'v')) << "the level select, its last page";
    }

    // A fresh puzzle, solved by hints; Next by its button.
    SetUp();
    std::vector<PuzzleId> played;
    auto note = [&] { played.push_back(game->puzzle().fresh()->id); };
    sp->click(press::titleFresh).click(press::freshSize(1)).click(press::middle(layout::freshDifficulty(0)));
    sp->click(press::freshNew);
    waitForLevel();
    sp->when([] { return true; }, note);
    for (int k = 0; k < 16; ++k)
        sp->when([] { return !sliding(); },
                 [&] {
                     if (levelActive()) sp->queue(InputEvent(KeyPress{Key::Letter, 'H'}));
                 })
            .after(100, [] {});
    sp->when(victoryResting, [] {}).click(press::victoryNext);
    waitForLevel();
    sp->when([] { return true; }, note);
    sp->click(press::back).after(100, [] {}).quit();
    std::string printed = runUntilQuit();
    ASSERT_EQ(played.size(), 2u);
    EXPECT_EQ(played[1].size, ivec2(3, 4));
    EXPECT_EQ(played[1].difficulty, Difficulty::Easy);
    EXPECT_NE(played[1].seed, played[0].seed) << "a new puzzle";
    EXPECT_NE(printed.find("puzzle " + formatPuzzleId(played[1])), std::string::npos) << printed;
}

TEST_F(ScreensTest, AWholeDragBetweenTwoFramesStillSlides) {
    // The game was busy (a page loading finer pictures): press, motion and release all
    // wait for the same poll. The press is seen where it was made, so this is a drag.
    enterLevel(0, 0);
    const ivec2 p = cellCentre(0, 0, 2);
    sp->when([] { return true; },
             [&] {
                 sp->setMouse(p.x, p.y);
                 sp->queue({InputEvent::ButtonDown, 1});
                 sp->setMouse(p.x, p.y + 40);
                 sp->queue({InputEvent::ButtonUp, 1});
             });
    sp->after(500, [] {}).quit();
    runUntilQuit();
    EXPECT_TRUE(progress.slots[0].cleared) << "column 2 down solves level 1";
}

TEST_F(ScreensTest, RestartAndHintByKeysAndButtonsWithTheMoveCountShown) {
    // The first level of the first page with a few slides to par, played fresh.
    int level = 0;
    while (levelPar(level).slides < 3) ++level;
    ASSERT_LT(level, layout::levelsPerPage);
    const LevelPar par = levelPar(level);
    LetterGrid afterOneHint = levelStart(level), afterTwoHints = levelStart(level);
    applyMove(afterOneHint, par.solution[0]);
    afterTwoHints = afterOneHint;
    applyMove(afterTwoHints, par.solution[1]);

    // What the level screen shows after each action: the move count, the letters, and
    // the pixels of the move count's wells.
    struct Seen {
        int moves;
        LetterGrid letters;
        std::vector<unsigned char> label;
    };
    std::vector<Seen> seen;
    auto look = [&] {
        const Pixels frame = readFramebuffer();
        Seen s{play().moveCount(), board().current, {}};
        for (int y = 0; y < 26; ++y)
            for (int x = layout::movesDigitsCentre.x - 24; x < layout::movesDigitsCentre.x + 24; ++x)
                for (int k = 0; k < 3; ++k)
                    s.label.push_back(frame.rgba[(static_cast<size_t>(y) * frame.width + x) * 4 + k]);
        seen.push_back(s);
    };
    auto settle = [&] { sp->after(300, [] {}).when([] { return !sliding(); }, look); };
    const ivec2 restartAt = press::middle(layout::restartButton), hintAt = press::middle(layout::hintButton);
    enterLevel(level / 5, level % 5);
    sp->after(100, look);                 // 0: the start
    sp->key(KeyPress{Key::Letter, 'H'});  // 1: the first slide of the par solution
    settle();
    sp->click(hintAt.x, hintAt.y);  // 2: the second
    settle();
    sp->key(KeyPress{Key::Letter, 'R'});  // 3: back to the start
    settle();
    slide(level, 0, 0, 40, 0);  // 4: a slide of the player's own
    sp->when([] { return true; }, look);
    sp->click(restartAt.x, restartAt.y);  // 5: back to the start again
    settle();
    sp->quit();
    runUntilQuit();

    ASSERT_EQ(seen.size(), 6u);
    const int expectedMoves[] = {0, 1, 2, 0, 1, 0};
    const LetterGrid start = levelStart(level);
    const LetterGrid* expectedLetters[] = {&start, &afterOneHint, &afterTwoHints, &start, nullptr, &start};
    for (size_t k = 0; k < seen.size(); ++k) {
        EXPECT_EQ(seen[k].moves, expectedMoves[k]) << "after action " << k;
        if (expectedLetters[k]) {
            EXPECT_TRUE(sameLetters(seen[k].letters, *expectedLetters[k])) << "after action " << k;
        }
    }
    EXPECT_FALSE(sameLetters(seen[4].letters, start));
    // The count on screen follows: each number looks as it did before, and unlike the others
    // (compared as whole runs of pixels, which print too long to read).
    auto same = [&](size_t a, size_t b) { return seen[a].label == seen[b].label; };
    EXPECT_FALSE(same(0, 1) || same(1, 2) || same(0, 2)) << "0, 1 and 2 moves look alike";
    EXPECT_TRUE(same(3, 0)) << "0 after R";
    EXPECT_TRUE(same(4, 1)) << "1 after a slide";
    EXPECT_TRUE(same(5, 0)) << "0 after the restart button";
    EXPECT_TRUE(scores.levels[level].hinted) << "a hint marks the level as helped";
}

TEST_F(ScreensTest, LevelSelectShowsSolvedStartedAndNewLevelsAlsoAfterARestart) {
    std::string shown;
    auto look = [&] {
        Pixels frame = readFramebuffer();
        shown = levelPictures(frame);
        keepForReadme("level-select", frame);
    };
    enterLevel(0, 0);
    slide(0, 0, 2, 0, 40);  // solves level 1
    sp->when([] { return progress.slots[0].cleared != 0; }, [] {});
    sp->when(victoryResting, [] {}).click(press::back);  // back from the victory
    sp->click(levelIcon(0, 2));                          // level 3
    waitForLevel();
    slide(2, 0, 0, 40, 0);
    sp->click(press::back);  // leaves it unfinished
    sp->moveTo(5, 5).after(100, look);
    sp->quit();
    runUntilQuit();
    const std::string expected = "vns" + std::string(12, 'n');
    EXPECT_EQ(shown, expected);

    // The next start reads the same from the file.
    Bytes file = readFile(saveFileName);
    SetUp();
    writeFile(saveFileName, file);
    loadProgress();
    shown.clear();
    sp->click(press::titlePlay).moveTo(5, 5).after(100, look);
    sp->quit();
    runUntilQuit();
    EXPECT_EQ(shown, expected);
}

// The level select's info on the level under the pointer or the keyboard's focus, read
// back against the level select's frame with the expected lines drawn in their places.
TEST_F(ScreensTest, TheLevelUnderThePointerOrFocusShowsItsSizeParAndBest) {
    using Lines = std::vector<std::string>;  // name, size, par, best; none for no info
    // The level select's frame with the lines alone, in the places and tones of the info.
    struct Expected : Screen {
        Expected(Game& game, const Lines& lines) : Screen(game), lines(lines) {}
        void draw() override {
            clearScreen();
            background.draw(0, 0);
            if (lines.empty()) return;
            const vec2 left(static_cast<float>(layout::levelInfoLeft.x), static_cast<float>(layout::levelInfoLeft.y));
            const vec2 right(static_cast<float>(layout::levelInfoRight.x),
                             static_cast<float>(layout::levelInfoRight.y));
            drawText(*assets, lines[0], left.x, left.y, {TextAlign::Right, 1, TextTone::Gold});
            drawText(*assets, lines[1], left.x, left.y + textLineHeight, {TextAlign::Right});
            drawText(*assets, lines[2], right.x, right.y);
            drawText(*assets, lines[3], right.x, right.y + textLineHeight);
        }
        bool animating() const override { return true; }
        Image background{"gfx/levelSelect.png"};
        const Lines& lines;
    };
    const Lines level1 = {"Level 1", "size 3x3", "par 1", "best 2"},
                level11 = {"Level 11", "size 3x4", "par 8", "no best yet"};
    const std::vector<Lines> expected = {level11, {}, level1, level11};
    // Where the info goes: beside the down arrow, under the list.
    const Rect zones[] = {{18, 356, 124, 398}, {196, 356, 302, 398}};
    auto infoOf = [&](const Pixels& frame) {
        std::vector<unsigned char> shown;
        for (const Rect& z : zones)
            for (int y = z.top; y <= z.bottom; ++y)
                for (int x = z.left; x <= z.right; ++x)
                    for (int k = 0; k < 3; ++k)
                        shown.push_back(frame.rgba[(static_cast<size_t>(y) * frame.width + x) * 4 + k]);
        return shown;
    };

    std::vector<std::vector<unsigned char>> references;
    Lines showing;
    for (const Lines& lines : expected)
        sp->when([] { return true; }, [&, lines] { showing = lines; }).after(100, [&] {
            references.push_back(infoOf(readFramebuffer()));
        });
    sp->quit();
    runUntilQuit(std::nullopt, [&](Game& g) { return std::make_unique<Expected>(g, showing); });

    SetUp();
    scores.levels[0] = LevelScore{2, 2};  // solved in 2, over its par of 1
    std::vector<std::vector<unsigned char>> seen;
    auto look = [&] { seen.push_back(infoOf(readFramebuffer())); };
    sp->click(press::titlePlay).moveTo(levelIcon(2, 0).x, levelIcon(2, 0).y).after(100, look);  // level 11
    sp->moveTo(5, 5).after(100, look);                                                          // none
    sp->key(Key::Right).after(100, look);                // the key shows the focus on level 1
    sp->key(Key::Down).key(Key::Down).after(100, look);  // on to level 11
    sp->quit();
    runUntilQuit();
    ASSERT_EQ(references.size(), expected.size());
    ASSERT_EQ(seen.size(), expected.size());
    EXPECT_NE(references[0], references[1]) << "the reference draws no text";
    const char* const moments[] = {"pointer on level 11", "pointer on no level", "focus on level 1",
                                   "focus on level 11"};
    for (size_t k = 0; k < expected.size(); ++k) EXPECT_TRUE(seen[k] == references[k]) << moments[k];
}

TEST_F(ScreensTest, PageArrowsAreDimmedWhereThereIsNoPageToGoTo) {
    // Per page seen: whether each arrow shows its dimmed picture.
    std::vector<std::pair<bool, bool>> dimmed;
    auto look = [&] {
        Pixels frame = readFramebuffer();
        dimmed.emplace_back(showsPicture(frame, "gfx/arrowUpOff.png", layout::arrowUpAt),
                            showsPicture(frame, "gfx/arrowDownOff.png", layout::arrowDownAt));
        EXPECT_NE(dimmed.back().first, showsPicture(frame, "gfx/arrowUp.png", layout::arrowUpAt));
        EXPECT_NE(dimmed.back().second, showsPicture(frame, "gfx/arrowDown.png", layout::arrowDownAt));
    };
    sp->click(press::titlePlay).moveTo(5, 5).after(100, look);
    for (int page = 1; page < 5; ++page) {
        turnPage(*sp, press::pageDown);
        sp->moveTo(5, 5).after(100, look);
    }
    sp->quit();
    runUntilQuit();
    using P = std::pair<bool, bool>;
    EXPECT_EQ(dimmed, (std::vector<P>{{true, false}, {false, false}, {false, false}, {false, false}, {false, true}}));
}

TEST_F(ScreensTest, LevelNumbersAreCentredOverTheirButtons) {
    // Read back: the middle of the number's ink and of the button's picture, on the
    // first page (one and two digits) and the last.
    std::vector<std::string> offCentre;
    auto inkMiddle = [](const Pixels& frame, int left, int right, int top, int bottom) {
        int lo = right + 1, hi = left - 1;
        for (int y = top; y <= bottom; ++y)
            for (int x = left; x <= right; ++x) {
                const unsigned char* px = &frame.rgba[(static_cast<size_t>(y) * frame.width + x) * 4];
                if (px[0] + px[1] + px[2] > 60) lo = std::min(lo, x), hi = std::max(hi, x);
            }
        return (lo + hi) / 2.0;
    };
    auto look = [&] {
        Pixels frame = readFramebuffer();
        for (int i = 0; i < layout::levelsPerPage; ++i) {
            const ivec2 number = layout::levelNumberAt(i), button = layout::levelButtonAt(i);
            const double a = inkMiddle(frame, number.x - 4, number.x + 52, number.y, number.y + 19);
            const double b = inkMiddle(frame, button.x - 4, button.x + 52, button.y + 2, button.y + 30);
            if (std::abs(a - b) > 1.0) offCentre.push_back(std::to_string(i) + ": " + std::to_string(a - b));
        }
    };
    sp->click(press::titlePlay).moveTo(5, 5).after(100, look);
    for (int page = 1; page < 5; ++page) turnPage(*sp, press::pageDown);
    sp->moveTo(5, 5).after(100, look);
    sp->quit();
    runUntilQuit();
    EXPECT_EQ(offCentre, std::vector<std::string>{});
}

TEST_F(ScreensTest, LeavingAndResumingALevelThenUndoingToItsStart) {
    std::vector<std::string> fresh, left;
    auto snapshot = [](std::vector<std::string>& into) {
        return [&into] {
            into.clear();
            for (int r = 0; r < board().current.rowCount; ++r)
                into.emplace_back(board().current.cells[r], board().current.columnCount);
        };
    };
    enterLevel(0, 2);
    sp->when([] { return true; }, snapshot(fresh));
    slide(2, 0, 0, 40, 0);
    slide(2, 1, 1, 0, 40);
    sp->when([] { return true; }, snapshot(left));
    sp->click(press::back).after(100, [] {}).quit();
    runUntilQuit();
    std::vector<unsigned char> file = readFile(saveFileName);
    ASSERT_EQ(file.size(), saveLayout::emptyBytes + 2 * saveLayout::moveBytes);
    EXPECT_EQ(wordAt(file, saveLayout::startFreshAt(2)), 0) << "level 3 resumes";

    // A new start of the program: the record comes back from the file.
    SetUp();
    writeFile(saveFileName, file);
    loadProgress();
    std::vector<std::string> resumed, undone;
    enterLevel(0, 2);
    sp->when([] { return true; }, snapshot(resumed));
    sp->click(press::undo);
    sp->when([] { return board().history.size() == 1 && !sliding(); }, [] {});
    sp->click(press::undo);
    sp->when([] { return board().history.empty() && !sliding(); }, snapshot(undone));
    sp->click(press::undo);  // nothing left to undo
    sp->quit();
    runUntilQuit();
    EXPECT_EQ(resumed, left);
    EXPECT_EQ(undone, fresh);
    file = readFile(saveFileName);
    EXPECT_EQ(file.size(), saveLayout::emptyBytes) << "the quit inside the level stored its empty history";
}

TEST_F(ScreensTest, BackAndQuitWhileALineMovesStoreItFinished) {
    // An undo moves for 13 ticks(): back or quit arrives while its line is still on the way.
    const struct {
        const char* name;
        InputEvent leave;
    } cases[] = {{"back", {InputEvent::ButtonDown, 1}}, {"quit", {InputEvent::Quit, 0}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        enterLevel(0, 2);
        slide(2, 0, 0, 40, 0);
        slide(2, 1, 1, 0, 40);
        sp->click(press::undo);
        sp->when([] { return sliding(); },
                 [&] {
                     sp->setMouse(press::back.x, press::back.y);
                     sp->queue(c.leave);
                     sp->queue({InputEvent::ButtonUp, 1});
                 });
        if (c.leave.type != InputEvent::Quit) sp->after(200, [] {}).quit();
        runUntilQuit();
        progress = ProgressRecord();
        loadProgress();
        ASSERT_EQ(progress.slots[2].startFresh, 0);
        ASSERT_EQ(progress.histories[2].size(), 1u);
        // Replaying the stored history on the fresh start gives the stored board().
        Board replayed;
        setUpLevel(replayed, 2, nullptr);
        for (const Move& move : progress.histories[2]) applyMove(replayed.current, move);
        for (int r = 0; r < 3; ++r)
            EXPECT_EQ(std::string(replayed.current.cells[r], 3), std::string(progress.slots[2].letters[r], 3));
    }
}

// Every hit rectangle of the layout, on the screen that uses it: a click on either of
// two opposite corners (on two edges at once) acts, and clicks one pixel outside every
// edge do not. (The level list's bounds are left out: no button reaches them, so they
// cannot be seen from outside.)
TEST_F(ScreensTest, EveryHitRectangleActsOnItsEdgesAndNotOnePixelOutside) {
    using Script = std::function<void(ScreensTest&)>;
    struct Area {
        const char* name;
        Rect rect;
        Script reach;  // steps to the screen
        Script then;   // steps after the clicks that show whether one acted
        std::function<bool(const std::string& printed)> acted;
    };
    auto nothing = [](ScreensTest&) {};
    auto clickAt = [](ivec2 p) { return [=](ScreensTest& t) { t.sp->click(p); }; };
    auto both = [](Script a, Script b) { return [=](ScreensTest& t) { a(t), b(t); }; };
    auto levelSelectShown = [](const std::string& printed) { return printed.rfind("-1", 0) == 0; };
    Script options = clickAt(press::titleOptions), levels = clickAt(press::titlePlay);
    Script question = both(options, clickAt(press::optionsReset)), help = both(levels, clickAt(press::help));
    Script inLevel = [](ScreensTest& t) { t.enterLevel(0, 0); };
    Script waitForPage = [](ScreensTest& t) { t.sp->after(400, [] {}); };
    Script firstIcon = both(waitForPage, clickAt(levelIcon(0, 0)));
    ivec2 iconSize(assets->levNew->width, assets->levNew->height);
    const Area areas[] = {
        {"title: levels", layout::titlePlay, nothing, nothing, levelSelectShown},
        {"title: options", layout::titleOptions, nothing, clickAt(press::optionsSound),
         [](auto&) { return progress.soundOn == 0; }},
        {"options: sound", layout::optionsSound, options, nothing, [](auto&) { return progress.soundOn == 0; }},
        {"options: reset", layout::optionsReset, options, clickAt(press::confirmYes),
         [](auto&) { return completionPercent() == 0; }},
        {"options: yes", layout::confirmYes, question, nothing, [](auto&) { return completionPercent() == 0; }},
        {"options: no", layout::confirmNo, question, clickAt(press::optionsSound),
         [](auto&) { return progress.soundOn == 0; }},
        {"options: back", layout::optionsBack, options, clickAt(press::titlePlay), levelSelectShown},
        {"level select: back", layout::backButton, levels, both(options, clickAt(press::optionsSound)),
         [](auto&) { return progress.soundOn == 0; }},
        {"level select: help", layout::helpButton, levels, firstIcon, [](auto&) { return currentLevel() == -1; }},
        {"level select: page down", layout::pageDown, levels, firstIcon, [](auto&) { return currentLevel() == 15; }},
        {"level select: page up", layout::pageUp,
         both(levels, [](ScreensTest& t) { turnPage(*t.sp, press::pageDown); }), firstIcon,
         [](auto&) { return currentLevel() == 0; }},
        {"level select: level 8", layout::levelButton(7, iconSize), levels, nothing,
         [](auto&) { return currentLevel() == 7; }},
        {"help: next", layout::helpButton, help, both(clickAt(press::back), clickAt(levelIcon(0, 0))),
         [](auto&) { return currentLevel() == -1; }},
        {"help: back", layout::backButton, help, clickAt(levelIcon(0, 0)), [](auto&) { return currentLevel() == 0; }},
        {"level: back", layout::backButton, inLevel, nothing, [](auto&) { return !levelActive(); }},
        {"level: help", layout::helpButton, inLevel, [](ScreensTest& t) { t.slide(0, 1, 0, 40, 0); },
         [](auto&) { return board().history.empty(); }},
        {"level: undo", layout::undoButton, both(inLevel, [](ScreensTest& t) { t.slide(0, 1, 0, 40, 0); }),
         [](ScreensTest& t) { t.sp->after(300, [] {}); }, [](auto&) { return board().history.empty(); }},
    };
    auto run = [&](const Area& area, const std::vector<ivec2>& probes) {
        SetUp();
        progress.slots[5].cleared = 1;
        area.reach(*this);
        for (ivec2 p : probes) sp->click(p.x, p.y);
        area.then(*this);
        sp->after(100, [] {}).quit();
        return area.acted(runUntilQuit());
    };
    for (const Area& area : areas) {
        SCOPED_TRACE(area.name);
        const Rect& r = area.rect;
        const int midX = (r.left + r.right) / 2, midY = (r.top + r.bottom) / 2;
        auto onScreen = [](ivec2 p) {
            return p.x >= 0 && p.x < layout::screenWidth && p.y >= 0 && p.y < layout::screenHeight;
        };
        // Two opposite corners probe all four edges from inside (a corner beyond the
        // screen is taken at the screen's edge); one run holds every miss.
        auto onto = [](ivec2 p) {
            return ivec2(std::clamp(p.x, 0, layout::screenWidth - 1), std::clamp(p.y, 0, layout::screenHeight - 1));
        };
        const ivec2 inside[] = {onto({r.left, r.top}), onto({r.right, r.bottom})};
        const ivec2 outside[] = {{r.left - 1, midY}, {r.right + 1, midY}, {midX, r.top - 1}, {midX, r.bottom + 1}};
        for (ivec2 p : inside) EXPECT_TRUE(run(area, {p})) << "a click at " << p.x << "," << p.y << " inside";
        std::vector<ivec2> misses;
        for (ivec2 p : outside)
            if (onScreen(p)) misses.push_back(p);
        EXPECT_FALSE(run(area, misses)) << "clicks one pixel outside every edge";
    }
}

// Fresh puzzles from the title: a new one of the size and difficulty picked, left
// after a slide and a hint and resumed, then today's; each solved by hints, each kept in the
// fresh-puzzle file and shown on the screens as it changes.
TEST_F(ScreensTest, FreshPuzzlesNewResumedAndTodaysFromTheTitle) {
    const PuzzleId today = dailyPuzzle(todayUtc());
    const std::string todayName = formatPuzzleId(today);
    const int todayPar = static_cast<int>(makeFreshPuzzle(today).solution.size());
    freshRecord.best[todayName] = LevelScore{todayPar, todayPar};  // solved at par before, without a hint
    const Mark wayIn = opaquePixelOf("gfx/titleFresh.png", layout::titleFreshAt);
    const Mark resumeOff = opaquePixelOf("gfx/freshResumeOff.png", layout::freshResumeAt);
    const Mark parMark = opaquePixelOf("gfx/icoLevPar.png", layout::freshParMarkAt);
    // The ID's first glyph and the plate under it, where a level shows its number.
    auto showsId = [](const Pixels& frame, const std::string& id) {
        const ivec2 at{layout::puzzleIdLeft(static_cast<int>(id.size())), layout::puzzleIdEnd.y};
        return showsPicture(frame, ("gfx/" + id.substr(0, 1) + ".png").c_str(), at) &&
               showsPicture(frame, "gfx/gx.png", {at.x + layout::puzzleIdStep, at.y});
    };
    // A figure of the fresh screen reads `digit`.
    auto showsFigure = [](const Pixels& frame, int figure, char digit) {
        const ivec2 c = layout::freshFigureCentre[figure];
        return showsPicture(frame, (std::string("gfx/") + digit + ".png").c_str(),
                            {c.x - layout::levelDigitStep / 2 - 1, c.y});
    };
    struct Seen {
        bool titleWayIn = false;
        std::vector<bool> resumeOffShown, parMarkShown;
        std::vector<std::string> idsShown;
        std::vector<bool> figuresOne;
    } seen;
    std::string newName, keptText;
    LetterGrid leftLetters;
    std::vector<int> movesOnOpen;
    auto onScreen = [&] {
        const Pixels frame = readFramebuffer();
        seen.resumeOffShown.push_back(shows(frame, resumeOff));
        seen.figuresOne.push_back(showsFigure(frame, 0, '1') && showsFigure(frame, 1, '1') &&
                                  showsFigure(frame, 2, '1'));
    };
    auto inPuzzle = [&] {
        const Pixels frame = readFramebuffer();
        const std::string name = formatPuzzleId(game->puzzle().fresh()->id);
        seen.idsShown.push_back(showsId(frame, name) ? name : "?");
        seen.parMarkShown.push_back(shows(frame, parMark));
        movesOnOpen.push_back(play().moveCount());
    };
    auto hintsToTheVictory = [&] {
        solveWithHints();
        sp->moveTo(6, 6).after(100, onScreen);
    };

    sp->after(100, [&] { seen.titleWayIn = shows(readFramebuffer(), wayIn); });
    sp->click(press::titleFresh).moveTo(5, 5).after(100, onScreen);  // 0: nothing kept, nothing solved
    sp->click(press::freshSize(0)).click(press::middle(layout::freshDifficulty(2))).click(press::freshNew);
    waitForLevel();
    sp->after(100, [&] {
        inPuzzle();
        newName = formatPuzzleId(game->puzzle().fresh()->id);
    });
    sp->when([] { return true; }, [] {});
    sp->drag(press::cell(3, 3, 1, 1).x, press::cell(3, 3, 1, 1).y, press::cell(3, 3, 1, 1).x + 40,
             press::cell(3, 3, 1, 1).y);
    sp->when([] { return !sliding() && play().moveCount() == 1; }, [] {});
    sp->key(KeyPress{Key::Letter, 'H'});
    sp->when([] { return !sliding() && play().moveCount() == 2; }, [&] { leftLetters = board().current; });
    sp->click(press::back).moveTo(5, 5).after(100, [&] {  // 1: the one left is kept
        onScreen();
        const Bytes file = readFile(freshFileName);
        keptText.assign(file.begin(), file.end());
    });
    sp->click(press::freshResume).click(press::unfinishedRow(0));
    waitForLevel();
    sp->after(100, [&] {
        inPuzzle();
        EXPECT_TRUE(sameLetters(board().current, leftLetters)) << "resumed as it was left";
        EXPECT_TRUE(play().helped) << "the hint taken before it was left still counts";
    });
    solveWithHints();                                               // back to the list, now empty
    sp->click(press::freshBack).moveTo(5, 5).after(100, onScreen);  // 2: solved, nothing left to resume
    sp->click(press::freshDaily);
    waitForLevel();
    sp->after(100, inPuzzle);
    hintsToTheVictory();  // 3: today's solved: one day, a streak of one
    sp->click(press::freshBack).after(100, [] {});
    sp->quit();
    const std::string printed = runUntilQuit();

    EXPECT_TRUE(seen.titleWayIn);
    EXPECT_EQ(newName.substr(0, 6), "3x3-H-") << "the size and difficulty picked";
    EXPECT_EQ(seen.idsShown, (std::vector<std::string>{newName, newName, todayName}));
    EXPECT_EQ(movesOnOpen, (std::vector<int>{0, 2, 0}));
    EXPECT_EQ(seen.parMarkShown, (std::vector<bool>{false, false, true})) << "only today's was solved at par";
    EXPECT_EQ(seen.resumeOffShown, (std::vector<bool>{true, false, true, true}));
    EXPECT_EQ(seen.figuresOne, (std::vector<bool>{false, false, false, true}));
    EXPECT_NE(keptText.find("\nunfinished " + newName + " "), std::string::npos) << keptText;
    EXPECT_NE(keptText.find(" hinted\n"), std::string::npos) << keptText;
    // Each opening prints the ID once, then the grids after each slide.
    for (const std::string& name : {newName, todayName}) {
        const std::string line = "puzzle " + name + "\n";
        const size_t first = printed.find(line);
        EXPECT_NE(first, std::string::npos) << name;
        EXPECT_EQ(printed.find(line, first + 1) == std::string::npos, name == todayName) << name;
    }
    const Bytes file = readFile(freshFileName);
    const std::string text(file.begin(), file.end());
    EXPECT_EQ(text.find("unfinished"), std::string::npos) << text;
    // Solved with hints: a best, but none without a hint.
    const size_t newBest = text.find("best " + newName + " ");
    ASSERT_NE(newBest, std::string::npos) << text;
    EXPECT_EQ(text.substr(newBest, text.find('\n', newBest) - newBest).find("unhelped"), std::string::npos) << text;
    EXPECT_NE(text.find("best " + todayName + " " + std::to_string(todayPar) + " unhelped " + std::to_string(todayPar)),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("daily " + formatDate(todayUtc()) + " "), std::string::npos) << text;
}

// The chosen size and difficulty are gold, as the game's chosen things are; the others
// keep the plain face of a button that can be chosen. (They looked disabled: a pale
// wash over the plain face.)
TEST_F(ScreensTest, TheFreshScreensChosenSizeAndDifficultyLookChosen) {
    // Each button's face left of its label: g gold, p plain, ? neither.
    auto looks = [] {
        const Pixels frame = readFramebuffer();
        auto face = [&](const Rect& r) {
            const unsigned char* px =
                &frame.rgba[(static_cast<size_t>((r.top + r.bottom) / 2) * frame.width + r.left + 4) * 4];
            return px[0] > 200 && px[1] > 150 && px[2] < 130 ? 'g' : px[2] > px[0] + 30 ? 'p' : '?';
        };
        std::string shown;
        for (int s = 0; s < freshSizeCount; ++s) shown += face(layout::freshSize(s));
        shown += '|';
        for (int d = 0; d < 3; ++d) shown += face(layout::freshDifficulty(d));
        return shown;
    };
    std::vector<std::string> seen;
    // At rest the screen wakes once a minute, at the minute, for the time to the next puzzle of the day.
    int toWake = 0, toMinute = 0;
    sp->click(press::titleFresh).moveTo(5, 5).after(100, [&] {
        seen.push_back(looks());
        const auto sinceMinute = std::chrono::system_clock::now().time_since_epoch() % std::chrono::minutes(1);
        toMinute = static_cast<int>(
            std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::minutes(1) - sinceMinute).count() / 10);
        toWake = game->top()->wakeTick(ticks()) - ticks();
    });
    sp->click(press::freshSize(6)).click(press::freshDifficulty(2)).moveTo(5, 5).after(100, [&] {
        seen.push_back(looks());
    });
    // By keys: the first Tab shows the focus on New, ten back reach 3x3; the ring goes
    // round the button, not over its face.
    sp->key(Key::Tab);
    for (int k = 0; k < 10; ++k) sp->key(KeyPress{Key::Tab, 0, true});
    sp->key(Key::Enter).after(100, [&] { seen.push_back(looks()); });
    sp->click(press::freshBack).after(100, [] {});
    sp->quit();
    runUntilQuit();
    EXPECT_EQ(seen, (std::vector<std::string>{"ppgpppp|pgp", "ppppppg|ppg", "gpppppp|ppg"}));
    EXPECT_NEAR(toWake, toMinute, 2) << "ticks to the next wake and to the next minute";
}

namespace {

// A pixel of a built picture at `offset` from its corner, drawn at `at`.
Mark pixelOf(const char* file, ivec2 at, ivec2 offset) {
    Pixels p;
    EXPECT_EQ(decodePng(file, p), "");
    const unsigned char* px = &p.rgba[(static_cast<size_t>(offset.y) * p.width + offset.x) * 4];
    EXPECT_EQ(px[3], 255) << file;
    return {at.x + offset.x, at.y + offset.y, px[0], px[1], px[2]};
}

// The archive's cell for the day `back` days before today.
Rect archiveCellOf(std::chrono::sys_days today, int back) {
    const std::chrono::sys_days first = today - std::chrono::days(archiveDays - 1);
    const int lead = static_cast<int>((std::chrono::weekday(first).c_encoding() + 6) % 7);  // Monday first
    const int at = lead + archiveDays - 1 - back;
    return layout::archiveCell(at / layout::archiveColumns, at % layout::archiveColumns);
}

}  // namespace

// The archive draws each day as it stands (solved, in par, missed, today), plays a past
// day marked as played late, and that day then shows solved without counting in the
// streak. The statistics count it.
TEST_F(ScreensTest, TheArchiveShowsTheDaysAndPlaysAPastOneOutsideTheStreak) {
    const std::chrono::sys_days today = todayUtc();
    auto dayBack = [&](int back) { return today - std::chrono::days(back); };
    auto nameOf = [&](int back) { return formatPuzzleId(dailyPuzzle(dayBack(back))); };
    const int todayPar = static_cast<int>(makeFreshPuzzle(dailyPuzzle(today)).solution.size());
    freshRecord.dailySolved[today] = todayPar;  // today's, in par without a hint
    freshRecord.best[nameOf(0)] = LevelScore{todayPar, todayPar};
    freshRecord.par[nameOf(0)] = todayPar;
    freshRecord.lateSolved[dayBack(1)] = 9;  // yesterday's, late and over par
    freshRecord.best[nameOf(1)] = LevelScore{9, 9};
    freshRecord.par[nameOf(1)] = 5;
    // Two days ago missed: played here. Three days ago solved on the day in par with a
    // hint, from before pars were kept: the archive learns its par.
    const int threePar = static_cast<int>(makeFreshPuzzle(dailyPuzzle(dayBack(3))).solution.size());
    freshRecord.dailySolved[dayBack(3)] = threePar;
    freshRecord.best[nameOf(3)] = LevelScore{threePar, 0};

    // What each of the last four days shows: s solved, * solved in par, m missed, o open;
    // then r if the ring of today is round it.
    auto days = [&] {
        const Pixels frame = readFramebuffer();
        std::string shown;
        for (int back = 0; back < 4; ++back) {
            const Rect r = archiveCellOf(today, back);
            const ivec2 at{r.left, r.top};
            const bool solved = shows(frame, pixelOf("gfx/daySolved.png", at, {3, 15}));
            const bool star = shows(frame, opaquePixelOf("gfx/icoLevPar.png", {r.right - 10, r.top - 5}));
            shown += star && solved                                            ? '*'
                     : solved                                                  ? 's'
                     : shows(frame, pixelOf("gfx/dayMissed.png", at, {3, 15})) ? 'm'
                     : shows(frame, pixelOf("gfx/dayOpen.png", at, {3, 15}))   ? 'o'
                                                                               : '?';
            if (shows(frame, opaquePixelOf("gfx/dayToday.png", {r.left - 2, r.top - 2}))) shown += 'r';
        }
        return shown;
    };
    std::vector<std::string> seen;
    std::optional<DailyDay> playedFor;
    std::string playedId;
    const Mark bar = pixelOf("gfx/statBar.png", {layout::statsBarLeft, layout::statsBarTop(0)}, {1, 8});
    std::vector<bool> barsShown;
    sp->click(press::titleFresh).moveTo(5, 5).after(100, [] { keepForReadme("fresh", readFramebuffer()); });
    sp->key(KeyPress{Key::Letter, 'A'}).moveTo(5, 5).after(100, [&] {
        seen.push_back(days());
        keepForReadme("archive", readFramebuffer());
    });
    sp->click(press::middle(archiveCellOf(today, 2)));
    waitForLevel();
    sp->after(100, [&] {
        playedFor = game->puzzle().daily();
        playedId = formatPuzzleId(game->puzzle().fresh()->id);
    });
    solveWithHints();
    sp->moveTo(5, 5).after(100, [&] { seen.push_back(days()); });
    sp->key(Key::Escape).click(press::freshStatistics).moveTo(5, 5).after(100, [&] {
        const Pixels frame = readFramebuffer();
        for (int k = 0; k < 3; ++k) {
            Mark m = bar;
            m.y = layout::statsBarTop(k) + 8;
            barsShown.push_back(shows(frame, m));
        }
        keepForReadme("statistics", frame);
    });
    sp->key(Key::Escape).key(Key::Escape).after(100, [] {});
    sp->quit();
    runUntilQuit();

    EXPECT_EQ(seen, (std::vector<std::string>{"*rsms", "*rsss"}));
    ASSERT_TRUE(playedFor.has_value());
    EXPECT_EQ(playedFor->day, dayBack(2));
    EXPECT_TRUE(playedFor->late) << "a past day is played late";
    EXPECT_EQ(playedId, nameOf(2));
    EXPECT_TRUE(freshRecord.lateSolved.contains(dayBack(2)));
    EXPECT_FALSE(freshRecord.dailySolved.contains(dayBack(2)));
    const DailyStats stats = dailyStats(freshRecord, today);
    EXPECT_EQ(stats.solved, 2) << "today and three days ago";
    EXPECT_EQ(stats.streak, 1) << "the days played late do not join today to the day three days ago";
    EXPECT_EQ(freshRecord.par.at(nameOf(3)), threePar) << "learnt when the archive opened";
    const Bytes file = readFile(freshFileName);
    const std::string text(file.begin(), file.end());
    EXPECT_NE(text.find("late-daily " + formatDate(dayBack(2)) + " "), std::string::npos) << text;
    // In par: today's and three days ago (by slides, a hint or not); over: the two played late.
    EXPECT_EQ(freshStats(freshRecord, today).atPar,
              2 + (freshRecord.best[nameOf(2)].best <= freshRecord.par[nameOf(2)]));
    EXPECT_EQ(barsShown, (std::vector<bool>{true, freshStats(freshRecord, today).overByFew > 0,
                                            freshStats(freshRecord, today).overByMore > 0}));
}

// Each puzzle left unfinished is kept by its ID: the list shows them newest first and
// resumes any of them; the puzzle of the day opened again resumes too.
TEST_F(ScreensTest, UnfinishedPuzzlesAreKeptByIdAndResumedFromTheListOrTheDaily) {
    const PuzzleId daily = dailyPuzzle(todayUtc());
    auto slideOnce = [&](ivec2 size) {
        sp->when([] { return !sliding(); }, [] {});
        const ivec2 p = press::cell(size.y, size.x, 0, 0);
        sp->drag(p.x, p.y, p.x + 40, p.y);
        sp->when([] { return !sliding() && play().moveCount() > 0; }, [] {});
    };
    std::vector<std::string> ids;  // of each puzzle left, in order
    auto leave = [&] {
        sp->when([] { return true; }, [&] { ids.push_back(formatPuzzleId(game->puzzle().fresh()->id)); });
        sp->click(press::back).moveTo(5, 5).after(100, [] {});
    };
    const Mark rowShown = pixelOf("gfx/listRow.png", {layout::unfinishedRow(0).left - 1, 0}, {3, 15});
    std::vector<std::string> rows;
    std::vector<int> movesOnOpen;
    std::vector<std::optional<DailyDay>> daysOnOpen;
    auto opened = [&] {
        sp->after(100, [&] {
            movesOnOpen.push_back(play().moveCount());
            daysOnOpen.push_back(game->puzzle().daily());
        });
    };

    sp->click(press::titleFresh).click(press::freshSize(0)).click(press::freshDifficulty(0)).click(press::freshNew);
    waitForLevel();
    slideOnce(ivec2(3, 3));
    leave();
    sp->click(press::freshDaily);
    waitForLevel();
    slideOnce(daily.size);
    leave();
    sp->click(press::freshSize(1)).click(press::freshNew);
    waitForLevel();
    slideOnce(ivec2(3, 4));
    slideOnce(ivec2(3, 4));
    leave();
    sp->key(KeyPress{Key::Letter, 'U'}).moveTo(5, 5).after(100, [&] {
        const Pixels frame = readFramebuffer();
        std::string shown;
        for (int k = 0; k < 4; ++k) {
            Mark m = rowShown;
            m.y = layout::unfinishedRow(k).top - 1 + 15;
            shown += shows(frame, m) ? 'r' : '-';
        }
        rows.push_back(shown);
        keepForReadme("unfinished", frame);
    });
    sp->click(press::unfinishedRow(2));  // the oldest: the first new puzzle
    waitForLevel();
    opened();
    sp->when([] { return true; }, [&] { ids.push_back(formatPuzzleId(game->puzzle().fresh()->id)); });
    sp->click(press::back).moveTo(5, 5).after(100, [] {});  // back to the list, now led by it
    sp->key(Key::Escape).click(press::freshDaily);
    waitForLevel();
    opened();
    sp->click(press::back).moveTo(5, 5).after(100, [] {});
    sp->click(press::freshBack).after(100, [] {});
    sp->quit();
    runUntilQuit();

    ASSERT_EQ(ids.size(), 4u);
    EXPECT_EQ(ids[3], ids[0]) << "the oldest row resumed the first puzzle";
    EXPECT_EQ(ids[1], formatPuzzleId(daily));
    EXPECT_EQ(rows, (std::vector<std::string>{"rrr-"}));
    EXPECT_EQ(movesOnOpen, (std::vector<int>{1, 1}));
    EXPECT_EQ(daysOnOpen, (std::vector<std::optional<DailyDay>>{std::nullopt, DailyDay{todayUtc()}}));
    // Newest first: the daily left last, then the first puzzle, then the one of two slides.
    ASSERT_EQ(freshRecord.unfinished.size(), 3u);
    EXPECT_EQ(formatPuzzleId(freshRecord.unfinished[0].id), ids[1]);
    EXPECT_EQ(formatPuzzleId(freshRecord.unfinished[1].id), ids[0]);
    EXPECT_EQ(formatPuzzleId(freshRecord.unfinished[2].id), ids[2]);
    EXPECT_EQ(freshRecord.unfinished[2].history.size(), 2u);
    const Bytes file = readFile(freshFileName);
    const std::string text(file.begin(), file.end());
    EXPECT_EQ(text.rfind("varnok fresh puzzles 1\ndaily-unfinished " + ids[1] + " ", 0), 0u) << text;
    EXPECT_NE(text.find("\nolder-unfinished " + ids[0] + " "), std::string::npos) << text;
    EXPECT_NE(text.find("\nolder-unfinished " + ids[2] + " "), std::string::npos) << text;
}

TEST_F(ScreensTest, HelpPagesInBothDirections) {
    std::vector<int> pagesSeen;
    Pixels pages[layout::helpPageCount];
    for (int k = 0; k < layout::helpPageCount; ++k) decodePng("gfx/help" + std::to_string(k + 1) + ".png", pages[k]);
    // The page whose picture the frame shows (the cursor aside), or -1 for none.
    auto look = [&] {
        Pixels frame = readFramebuffer();
        int page = -1;
        for (int k = 0; k < layout::helpPageCount; ++k) {
            long differing = 0;
            for (size_t i = 0; i < frame.rgba.size(); i += 4)
                differing += std::abs(frame.rgba[i] - pages[k].rgba[i]) > 8;
            if (differing < 2000) page = k;
        }
        pagesSeen.push_back(page);
    };
    auto clickAndLook = [&](ivec2 p) { sp->click(p).after(50, look); };
    // From the level select: on to the last page and off its end.
    sp->click(press::titlePlay);
    for (int k = 0; k < layout::helpPageCount; ++k) clickAndLook(press::help);
    clickAndLook(press::help);
    // From a level: on one page, back twice, which returns to the level.
    sp->click(levelIcon(0, 0));
    waitForLevel();
    clickAndLook(press::help);
    clickAndLook(press::help);
    clickAndLook(press::back);
    clickAndLook(press::back);
    bool backInLevel = false;
    sp->after(50, [&] { backInLevel = levelActive() && Rect{0, 440, 120, 480}.contains(game->input().pointer); });
    sp->quit();
    runUntilQuit();
    EXPECT_EQ(pagesSeen, (std::vector<int>{0, 1, 2, 3, 4, 5, -1, 0, 1, 0, -1}));
    EXPECT_TRUE(backInLevel);
}

TEST_F(ScreensTest, QuitStoresTheLevelOnlyWhilePlayingIt) {
    struct Case {
        const char* name;
        std::function<void(ScreensTest&)> script;
        bool stored;
    };
    const Case cases[] = {
        {"on the title", [](ScreensTest&) {}, false},
        {"during the intro",
         [](ScreensTest& t) {
             t.sp->click(press::titlePlay).click(levelIcon(1, 0));
             t.sp->when([] { return currentLevel() == 5; }, [] {});
         },
         false},
        {"inside a level",
         [](ScreensTest& t) {
             t.enterLevel(1, 0);
             t.slide(5, 0, 0, 40, 0);
         },
         true},
        {"in help opened from a level",
         [](ScreensTest& t) {
             t.enterLevel(1, 0);
             t.sp->drag(100, 200, 100, 260);
             t.sp->click(press::help);
         },
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        c.script(*this);
        sp->quit();
        runUntilQuit();
        EXPECT_EQ(fs::exists(saveFileName), c.stored);
        if (c.stored) {
            std::vector<unsigned char> file = readFile(saveFileName);
            EXPECT_EQ(wordAt(file, saveLayout::startFreshAt(5)), 0) << "level 6 resumes";
            EXPECT_EQ(file.size(), saveLayout::emptyBytes + saveLayout::moveBytes);
        }
    }
}

// Slides are stored while the level is played, at most once a second, and the last
// one always: a crash or a kill loses at most about a second of play.
TEST_F(ScreensTest, SlidesReachTheFileWithinASecond) {
    auto storedMoves = [] {
        return fs::exists(saveFileName)
                   ? (readFile(saveFileName).size() - saveLayout::emptyBytes) / saveLayout::moveBytes
                   : 0;
    };
    std::vector<size_t> seen;
    auto note = [&] { sp->when([] { return true; }, [&] { seen.push_back(storedMoves()); }); };
    int firstStored = 0;
    enterLevel(0, 0);
    note();
    slide(0, 1, 0, 40, 0);
    sp->when([] { return true; }, [&] { firstStored = ticks(); });
    note();
    slide(0, 1, 0, 40, 0);
    slide(0, 0, 1, 0, 40);
    note();
    sp->when([&] { return ticks() >= firstStored + 90; }, [&] { seen.push_back(storedMoves()); });
    sp->when([&] { return ticks() >= firstStored + 110; }, [&] { seen.push_back(storedMoves()); });
    sp->when([] { return true; }, [&] { EXPECT_EQ(progress.slots[0].startFresh, 0) << "stored as in play"; });
    sp->quit();
    runUntilQuit();
    EXPECT_EQ(seen, (std::vector<size_t>{0, 1, 1, 1, 3}));
}

// A screen at rest waits for input instead of waking every tick, and still answers
// input at once; a level at rest wakes for a store falling due (above).
TEST_F(ScreensTest, RestingScreensWaitForInputAndAnswerItAtOnce) {
    struct Row {
        const char* screen;
        std::function<void(ScriptedPlatform&)> reach, leave;
    };
    const std::vector<Row> rows = {
        {"title", [](ScriptedPlatform&) {}, [](ScriptedPlatform& p) { p.click(press::titlePlay); }},
        {"options", [](ScriptedPlatform& p) { p.click(press::titleOptions); },
         [](ScriptedPlatform& p) { p.click(press::optionsReset); }},
        {"level select", [](ScriptedPlatform& p) { p.click(press::titlePlay); },
         [](ScriptedPlatform& p) { p.click(press::back); }},
        {"help", [](ScriptedPlatform& p) { p.click(press::titlePlay).key(Key::F1); },
         [](ScriptedPlatform& p) { p.key(Key::Escape); }},
        {"level 1", [this](ScriptedPlatform&) { enterLevel(0, 0); },
         [](ScriptedPlatform& p) {
             p.key(Key::Right, 20).key(KeyPress{Key::Down, 0, true});
         }},
        {"victory",
         [this](ScriptedPlatform& p) {
             enterLevel(0, 0);
             slide(0, 0, 2, 0, 40);
             p.when(victoryResting, [] {});
         },
         [](ScriptedPlatform& p) { p.key(Key::Tab); }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.screen);
        SetUp();
        int framesBefore = 0, framesResting = 0, changedBefore = 0;
        uint32_t inputAt = 0, answeredAfter = 0;
        row.reach(*sp);
        sp->after(1000, [&] { framesBefore = sp->swaps; });
        sp->after(10000, [&] {
            framesResting = sp->swaps - framesBefore;
            changedBefore = sp->changedFrames;
            inputAt = sp->now;
        });
        row.leave(*sp);
        sp->when([&] { return sp->changedFrames > changedBefore; }, [&] { answeredAfter = sp->now - inputAt; });
        sp->quit();
        runUntilQuit();
        // Ticking, ten seconds are a thousand passes; resting, none without input or a timed wake.
        EXPECT_EQ(framesResting, 0);
        EXPECT_GT(sp->waits, 0);
        // The leaving input comes 20 to 80 ms after the rest (its steps' delays); a frame answers it within a tick.
        EXPECT_LE(answeredAfter, 90u);
        EXPECT_GT(answeredAfter, 0u);
    }
}

TEST_F(ScreensTest, IntroFramesLevelNumberAndSlidePacing) {
    // 3x3: four shutters of six frames, then the last tile is full size after 21 frames.
    // 5x4: one shutter of eleven frames, then 27. 9x6: no shutter, then 35.
    // A slide runs five steps a tick: 32 steps take 7 frames of a tick, 21 steps 5.
    // The level number is in its box from the intro's first frame, as in play.
    struct Shape {
        int page, row, column;
        int introFrames;
        int framesPerSlide;
    };
    const Shape shapes[] = {{0, 0, 0, 24 + 21, 7}, {2, 0, 0, 11 + 27, 7}, {4, 0, 0, 35, 5}};
    Pixels frameAlone;
    ASSERT_EQ(decodePng("gfx/gameboard.png", frameAlone), "");
    // The pixels of the box where the number's two digits go.
    auto numberBox = [](const Pixels& p) {
        std::vector<unsigned char> box;
        for (int y = layout::levelDigitAt.y; y < layout::levelDigitAt.y + 20; ++y)
            for (int x = layout::levelDigitAt.x; x < layout::levelDigitAt.x + layout::levelDigitStep + 12; ++x)
                for (int k = 0; k < 3; ++k) box.push_back(p.rgba[(static_cast<size_t>(y) * p.width + x) * 4 + k]);
        return box;
    };
    for (const Shape& shape : shapes) {
        SCOPED_TRACE(testing::Message() << "page " << shape.page);
        SetUp();
        int introFrames = 0, introTicks = -1, introStart = -1, slideFrames = 0;
        std::vector<unsigned char> firstIntroBox, firstLevelBox;
        onFrame = [&] {
            if (currentLevel() >= 0 && !levelActive() && !progress.slots[currentLevel()].cleared) {
                if (introStart < 0) {
                    introStart = ticks();
                    Pixels frame = readFramebuffer();
                    firstIntroBox = numberBox(frame);
                    if (shape.page == 2) keepForReadme("intro", frame);
                }
                ++introFrames;
                introTicks = ticks() - introStart;
            }
            if (levelActive() && firstLevelBox.empty()) firstLevelBox = numberBox(readFramebuffer());
            if (levelActive() && sliding()) ++slideFrames;
        };
        sp->click(press::titlePlay);
        for (int p = 0; p < shape.page; ++p) turnPage(*sp, press::pageDown);
        sp->click(levelIcon(shape.row, shape.column));
        waitForLevel();
        slide(15 * shape.page + 5 * shape.row + shape.column, 0, 0, 40, 0);
        sp->quit();
        runUntilQuit();
        EXPECT_EQ(introFrames, shape.introFrames);
        EXPECT_EQ(introTicks, 2 * (shape.introFrames - 1)) << "two ticks() a frame";
        EXPECT_EQ(slideFrames, shape.framesPerSlide) << "five steps a tick, one frame a tick";
        auto differing = [](const std::vector<unsigned char>& a, const std::vector<unsigned char>& b) {
            size_t n = 0;
            for (size_t k = 0; k < std::min(a.size(), b.size()); ++k) n += a[k] != b[k];
            return n + std::max(a.size(), b.size()) - std::min(a.size(), b.size());
        };
        EXPECT_GT(differing(firstLevelBox, numberBox(frameAlone)), 30u) << "the level shows its number";
        EXPECT_EQ(differing(firstIntroBox, firstLevelBox), 0u) << "the intro's first frame shows it the same way";
    }
}

// ---------------------------------------------------------------- the keyboard

namespace {

KeyPress keyWith(Key key, bool shift = false, bool ctrl = false, char letter = 0) {
    KeyPress press;
    press.key = key;
    press.shift = shift;
    press.ctrl = ctrl;
    press.letter = letter;
    return press;
}
KeyPress letterKey(char letter, bool ctrl = false, bool shift = false) {
    return keyWith(Key::Letter, shift, ctrl, letter);
}
KeyPress shifted(Key key) { return keyWith(key, true); }

std::vector<std::string> historyCells() {
    std::vector<std::string> out;
    for (const Move& m : board().history)
        out.push_back(std::to_string(m.cell.x) + "," + std::to_string(m.cell.y) + ":" + std::to_string(m.direction));
    return out;
}

}  // namespace

TEST_F(ScreensTest, KeysOnEveryScreen) {
    using Script = std::function<void(ScreensTest&)>;
    struct Case {
        const char* name;
        Script script;
        std::function<bool(const std::string& printed)> expected;
        bool quitsItself = false;
    };
    auto keys = [](std::vector<Key> list) {
        return [list](ScreensTest& t) {
            for (Key k : list) t.sp->key(k);
        };
    };
    auto then = [](Script a, Script b) { return [=](ScreensTest& t) { a(t), b(t); }; };
    auto wait = [](uint32_t ms) { return [ms](ScreensTest& t) { t.sp->after(ms, [] {}); }; };
    auto typed = [](KeyPress k) { return [k](ScreensTest& t) { t.sp->key(k); }; };
    Script toOptions = keys({Key::Tab, Key::Tab, Key::Enter});
    Script toLevels = keys({Key::Enter});
    Script intoLevel1 = then(keys({Key::Enter, Key::Enter}), [](ScreensTest& t) { t.waitForLevel(); });
    auto level = [](int index) { return [index](const std::string&) { return currentLevel() == index; }; };
    auto percent = [](int p) { return [p](const std::string&) { return completionPercent() == p; }; };
    const Case cases[] = {
        {"title: Enter presses the focused Levels", toLevels, [](auto& out) { return out == "-1"; }},
        {"title: Escape closes the game, storing nothing", keys({Key::Escape}),
         [](auto& out) { return out.empty() && !fs::exists(saveFileName); }, true},
        {"title: Tab shows the focus, Tab moves it to Options; there Enter presses the focused Sound",
         then(toOptions, keys({Key::Enter})), [](auto&) { return progress.soundOn == 0; }},
        {"options: Escape goes back to the title", then(toOptions, keys({Key::Escape, Key::Enter})),
         [](auto& out) { return out == "-1"; }},
        {"options: reset, then Y", then(toOptions, then(keys({Key::Tab, Key::Tab, Key::Enter}), typed(letterKey('Y')))),
         percent(0)},
        {"options: reset, then N", then(toOptions, then(keys({Key::Tab, Key::Tab, Key::Enter}), typed(letterKey('N')))),
         percent(1)},
        {"options: reset, then Escape", then(toOptions, keys({Key::Tab, Key::Tab, Key::Enter, Key::Escape})),
         percent(1)},
        {"options: reset, then Enter on the focused No",
         then(toOptions, keys({Key::Tab, Key::Tab, Key::Enter, Key::Enter})), percent(1)},
        {"options: reset, Tab to Yes, Enter",
         then(toOptions, keys({Key::Tab, Key::Tab, Key::Enter, Key::Tab, Key::Enter})), percent(0)},
        {"level select: Enter plays the focused level 1", then(toLevels, keys({Key::Enter})), level(0)},
        {"level select: the first arrow shows the focus, the next move it",
         then(toLevels, keys({Key::Right, Key::Right, Key::Down, Key::Enter})), level(6)},
        {"level select: Down past the last row turns the page",
         then(toLevels, then(keys({Key::Down, Key::Down, Key::Down, Key::Down}), then(wait(400), keys({Key::Enter})))),
         level(15)},
        {"level select: Page Down keeps the place on the page",
         then(toLevels, then(keys({Key::Right, Key::Right, Key::PageDown}), then(wait(400), keys({Key::Enter})))),
         level(16)},
        {"level select: End goes to level 75",
         then(toLevels, then(keys({Key::End}), then(wait(800), keys({Key::Enter})))), level(74)},
        {"level select: Home goes back to level 1",
         then(toLevels,
              then(keys({Key::End}), then(wait(800), then(keys({Key::Home}), then(wait(800), keys({Key::Enter})))))),
         level(0)},
        {"level select: Escape goes back to the title",
         then(toLevels, then(keys({Key::Escape}), then(toOptions, keys({Key::Enter})))),
         [](auto&) { return progress.soundOn == 0; }},
        {"level select: F1 opens the help, Right pages off its end",
         then(toLevels,
              keys({Key::F1, Key::Right, Key::Right, Key::Right, Key::Right, Key::Right, Key::Right, Key::Enter})),
         level(0)},
        {"help: Left on the first page goes back", then(toLevels, keys({Key::F1, Key::Left, Key::Enter})), level(0)},
        {"help: Escape closes it from any page", then(toLevels, keys({Key::F1, Key::Right, Key::Escape, Key::Enter})),
         level(0)},
        {"level: Escape leaves it, storing the board", then(intoLevel1, keys({Key::Escape})),
         [](auto&) { return !levelActive() && fs::exists(saveFileName); }},
        {"level: F1 opens the help, Escape returns to the level",
         then(intoLevel1, then(keys({Key::F1, Key::Escape}), then(wait(100), typed(shifted(Key::Right))))),
         [](auto&) { return levelActive() && board().history.size() == 1; }},
        {"level: Tab to the undo button, Enter",
         then(intoLevel1, then(typed(shifted(Key::Right)), then(wait(200), keys({Key::Tab, Key::Tab, Key::Enter})))),
         [](auto&) { return levelActive() && board().history.empty(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        progress.slots[5].cleared = 1;
        c.script(*this);
        if (!c.quitsItself) sp->after(200, [] {}).quit();
        std::string printed = runUntilQuit();
        EXPECT_TRUE(c.expected(printed)) << "printed: " << printed;
    }
}

TEST_F(ScreensTest, ALevelPlayedByKeysPrintsAndSavesWhatTheSameDragsDo) {
    // Level 3 (FEE-A_A-R_R): three slides from its fresh start, then back to the level select.
    const struct {
        int column, row;
        Direction direction;
    } moves[] = {{0, 0, Right}, {1, 2, Up}, {2, 1, Left}};
    // Drags print their angles ("%f" lines) and keys do not; the rest must agree.
    auto strippedOfAngles = [](const std::string& printed) {
        EXPECT_EQ(printed.substr(0, 2), "-1");
        std::string out, line;
        for (char ch : printed.substr(2)) {
            line += ch;
            if (ch != '\n') continue;
            if (line.find('.') == std::string::npos) out += line;
            line.clear();
        }
        return out + line;
    };
    auto run = [&](bool byKeys) {
        SetUp();
        enterLevel(0, 2);
        ivec2 cursor(0, 0);
        for (const auto& m : moves) {
            if (byKeys) {
                // The first arrow only shows the cursor.
                sp->key(Key::Right);
                for (; cursor.x < m.column; ++cursor.x) sp->key(Key::Right);
                for (; cursor.x > m.column; --cursor.x) sp->key(Key::Left);
                for (; cursor.y < m.row; ++cursor.y) sp->key(Key::Down);
                for (; cursor.y > m.row; --cursor.y) sp->key(Key::Up);
                Key arrow = m.direction == Right  ? Key::Right
                            : m.direction == Left ? Key::Left
                            : m.direction == Up   ? Key::Up
                                                  : Key::Down;
                sp->key(shifted(arrow));
                sp->moveTo(0, 0);  // the mouse again hides the cursor, so the next arrow shows it
                // The cursor went with its tile, one cell on.
                cursor = ivec2(m.column, m.row);
                if (movesRow(m.direction)) cursor.x = (cursor.x + (m.direction == Right ? 1 : 2)) % 3;
                else cursor.y = (cursor.y + (m.direction == Down ? 1 : 2)) % 3;
                sp->when([] { return !sliding(); }, [] {});
            } else {
                int dx = m.direction == Right ? 40 : m.direction == Left ? -40 : 0;
                int dy = m.direction == Down ? 40 : m.direction == Up ? -40 : 0;
                slide(2, m.row, m.column, dx, dy);
            }
        }
        sp->click(press::back).after(100, [] {}).quit();
        std::string printed = strippedOfAngles(runUntilQuit());
        return std::make_pair(printed, readFile(saveFileName));
    };
    auto [dragPrinted, dragFile] = run(false);
    auto [keyPrinted, keyFile] = run(true);
    EXPECT_EQ(std::count(dragPrinted.begin(), dragPrinted.end(), ':'), 6) << dragPrinted;
    EXPECT_EQ(keyPrinted, dragPrinted);
    EXPECT_EQ(keyFile, dragFile);
    EXPECT_EQ(keyFile.size(), saveLayout::emptyBytes + 3 * saveLayout::moveBytes);
}

TEST_F(ScreensTest, SlideKeysFollowTheirTileWaitForTheMovingLineAndRedoWhatUndoTookBack) {
    enterLevel(0, 2);
    std::vector<std::vector<std::string>> seen;
    // Time for the last key to be read and its line to move, then the history at rest.
    auto look = [&] {
        sp->after(250, [] {});
        sp->when([] { return !sliding(); }, [&] { seen.push_back(historyCells()); });
    };
    // Three at once: the first slides, the second waits for it, the third is dropped.
    sp->after(20, [&] {
        for (int k = 0; k < 3; ++k) sp->queue(InputEvent(shifted(Key::Right)));
    });
    sp->after(40, [] {});
    look();
    // The cursor went with its tile to (2, 0). Down only shows it there; Shift+Down moves
    // its column, and again from row 1, where the tile went.
    sp->key(Key::Down).key(shifted(Key::Down)).after(200, [] {}).key(shifted(Key::Down));
    look();
    sp->key(letterKey('U'));
    look();
    sp->key(letterKey('Z', true)).after(200, [] {});
    look();
    sp->key(letterKey('Y', true));
    look();
    sp->key(letterKey('Z', true, true)).after(200, [] {});
    look();
    sp->key(letterKey('Y', true)).after(200, [] {});  // nothing left to redo
    look();
    sp->key(Key::Backspace).after(200, [] {}).key(shifted(Key::Left)).after(200, [] {});
    look();
    sp->key(letterKey('Y', true)).after(200, [] {});  // a new slide cleared what undo took back
    look();
    sp->quit();
    runUntilQuit();
    const std::vector<std::string> two = {"0,0:3", "1,0:3"}, four = {"0,0:3", "1,0:3", "2,0:1", "2,1:1"};
    const std::vector<std::string> three(four.begin(), four.begin() + 3);
    const std::vector<std::string> last = {"0,0:3", "1,0:3", "2,0:1", "2,2:2"};
    const std::vector<std::vector<std::string>> expected = {two, four, three, two, three, four, four, last, last};
    EXPECT_EQ(seen, expected);
}

TEST_F(ScreensTest, TheFocusRingShowsAfterAKeyAndHidesWhenTheMouseMoves) {
    Pixels title;
    ASSERT_EQ(decodePng("gfx/mainmenu.png", title), "");
    // A pixel on the ring's top side above the Levels button.
    const int x = (layout::titlePlay.left + layout::titlePlay.right) / 2, y = layout::titlePlay.top - 4;
    std::vector<bool> ringSeen;
    auto look = [&] {
        Pixels frame = readFramebuffer();
        const unsigned char* f = &frame.rgba[(static_cast<size_t>(y) * frame.width + x) * 4];
        const unsigned char* t = &title.rgba[(static_cast<size_t>(y) * title.width + x) * 4];
        ringSeen.push_back(std::abs(f[0] - t[0]) + std::abs(f[1] - t[1]) + std::abs(f[2] - t[2]) > 30);
    };
    sp->after(40, look);
    sp->key(Key::Tab).after(40, look);
    sp->moveTo(20, 20).after(40, look);
    sp->key(Key::Down).after(40, look);
    sp->click(10, 10).after(40, look);
    sp->quit();
    runUntilQuit();
    EXPECT_EQ(ringSeen, (std::vector<bool>{false, true, false, true, false}));
}

// ---------------------------------------------------------------------------
// The same screens in larger windows: the logical screen scaled and centred, the
// margins in the backdrop's colour, and clicks and drags landing as at scale 1.

namespace {

// Window sizes and where the logical screen must lie in each (worked out by hand).
struct Scaled {
    const char* name;
    int width, height;
    Letterbox box;
};
const Scaled scale2{"2x", 640, 960, {0, 0, 640, 960}};
const Scaled scale25{"2.5x", 800, 1200, {0, 0, 800, 1200}};
const Scaled scale2Wide{"2x with side margins", 1000, 960, {180, 0, 640, 960}};
const Scaled scale15Tall{"1.5x with margins above and below", 480, 800, {0, 40, 480, 720}};
const Scaled scale25Tall{"2.5x with margins above and below", 800, 1250, {0, 25, 800, 1200}};

// The window pixel at the middle of logical pixel (x, y).
ivec2 windowPoint(const Letterbox& b, int x, int y) {
    return {b.x + (2 * x + 1) * b.width / 640, b.y + (2 * y + 1) * b.height / 960};
}
ivec2 windowPoint(const Letterbox& b, ivec2 p) { return windowPoint(b, p.x, p.y); }

class ScaledScreensTest : public ScreensTest {
public:
    void TearDown() override {
        setWindowSize(320, 480);
        ScreensTest::TearDown();
    }
};

}  // namespace

TEST_F(ScaledScreensTest, EveryScaleShowsTheSameScreenWithBackdropMargins) {
    for (const char* screen : {"title", "level 1"}) {
        SCOPED_TRACE(screen);
        std::vector<Pixels> frames;
        const std::vector<Scaled> sizes = {
            {"1x", 320, 480, {0, 0, 320, 480}}, scale2Wide, scale2, scale15Tall, scale25};
        setWindowSize(320, 480);
        SetUp();
        if (std::string(screen) == "level 1") enterLevel(0, 0);
        for (const Scaled& s : sizes) {
            sp->resizeWindow(s.width, s.height).after(200, [&] { frames.push_back(readFramebuffer()); });
        }
        sp->quit();
        runUntilQuit();
        ASSERT_EQ(frames.size(), sizes.size());
        for (size_t k = 1; k < sizes.size(); ++k) {
            const Scaled& s = sizes[k];
            SCOPED_TRACE(s.name);
            ASSERT_EQ(frames[k].width, s.width);
            ASSERT_EQ(frames[k].height, s.height);
            Pixels small = logicalPart(frames[k], s.box);
            long far = 0, total = 0;
            for (size_t i = 0; i < small.rgba.size(); ++i) {
                if (i % 4 == 3) continue;
                int d = std::abs(small.rgba[i] - frames[0].rgba[i]);
                total += d;
                far += d > 48;
            }
            EXPECT_LT(static_cast<double>(total) / (320 * 480 * 3), 4.0) << "mean difference per channel";
            // Edges of writing differ most where a scale is not whole.
            EXPECT_LT(far, 320 * 480 * 3 / 50) << "channels far from the 1x picture";
            int wrongMargin = 0;
            for (int y = 0; y < s.height; ++y)
                for (int x = 0; x < s.width; ++x) {
                    if (Rect{s.box.x, s.box.y, s.box.x + s.box.width - 1, s.box.y + s.box.height - 1}.contains({x, y}))
                        continue;
                    const unsigned char* px = &frames[k].rgba[(static_cast<size_t>(y) * s.width + x) * 4];
                    wrongMargin += !std::equal(px, px + 3, backdropColour);
                }
            EXPECT_EQ(wrongMargin, 0) << "margin pixels not in the backdrop's colour";
        }
    }
}

// Both drawing paths show the same screens at every scale. Where they may differ:
// the GL rounds its blending and filtering its own way, wraps its filtering round a
// picture's edges, and samples a picture placed between pixels there, where the CPU
// places it on the nearest whole pixel. Stated as: the mean difference under one level
// per channel, and under 1% of the channels more than 24 levels apart (edges of
// pictures placed between pixels at a fractional scale).
TEST_F(ScaledScreensTest, BothDrawingPathsShowTheSameScreens) {
    const RendererKind first = std::string(renderer().name()) == "gl" ? RendererKind::Gl : RendererKind::Software;
    const RendererKind other = first == RendererKind::Gl ? RendererKind::Software : RendererKind::Gl;
    const std::vector<Scaled> sizes = {
        {"1x", 320, 480, {0, 0, 320, 480}}, scale15Tall, scale2Wide, scale25, {"3x", 960, 1440, {0, 0, 960, 1440}}};
    for (const char* screen : {"title", "level 1"}) {
        SCOPED_TRACE(screen);
        auto capture = [&] {
            std::vector<Pixels> shots;
            setWindowSize(320, 480);
            SetUp();
            if (std::string(screen) != "title") enterLevel(0, 0);
            for (const Scaled& s : sizes)
                sp->resizeWindow(s.width, s.height).after(200, [&] { shots.push_back(readFramebuffer()); });
            sp->quit();
            runUntilQuit();
            return shots;
        };
        std::vector<Pixels> mine = capture();
        switchRenderer(other);
        std::vector<Pixels> theirs = capture();
        switchRenderer(first);
        ASSERT_EQ(mine.size(), sizes.size());
        ASSERT_EQ(theirs.size(), sizes.size());
        for (size_t k = 0; k < sizes.size(); ++k) {
            SCOPED_TRACE(sizes[k].name);
            ASSERT_EQ(mine[k].rgba.size(), theirs[k].rgba.size());
            long total = 0, far = 0, channels = 0;
            for (size_t i = 0; i < mine[k].rgba.size(); ++i) {
                if (i % 4 == 3) continue;
                int d = std::abs(mine[k].rgba[i] - theirs[k].rgba[i]);
                total += d;
                far += d > 24;
                ++channels;
            }
            EXPECT_LT(static_cast<double>(total) / static_cast<double>(channels), 1.0) << "mean difference";
            EXPECT_LT(static_cast<double>(far) / static_cast<double>(channels), 0.01) << "share far apart";
        }
    }
}

TEST_F(ScaledScreensTest, ButtonEdgesHitAndMissAsAtScaleOne) {
    // The title's levels button: the window pixels just inside each edge start the
    // level select, those just outside do not. One run per scale probes every edge,
    // each probe followed by a click where the level select's back button is, which
    // returns to the title from there and does nothing on the title.
    const Rect& r = layout::titlePlay;
    const int midX = press::titlePlay.x, midY = press::titlePlay.y;
    for (const Scaled& s : {Scaled{"1x", 320, 480, {0, 0, 320, 480}}, scale15Tall, scale2Wide}) {
        const Letterbox& b = s.box;
        // The first and the last window pixel of a logical column or row.
        auto firstX = [&](int x) { return b.x + (x * b.width + 319) / 320; };
        auto lastX = [&](int x) { return firstX(x + 1) - 1; };
        auto firstY = [&](int y) { return b.y + (y * b.height + 479) / 480; };
        auto lastY = [&](int y) { return firstY(y + 1) - 1; };
        const struct {
            const char* edge;
            int x, y;
            bool hits;
        } cases[] = {
            {"left, inside", firstX(r.left), firstY(midY), true},
            {"left, outside", firstX(r.left) - 1, firstY(midY), false},
            {"right, inside", lastX(r.right), firstY(midY), true},
            {"right, outside", lastX(r.right) + 1, firstY(midY), false},
            {"top, inside", firstX(midX), firstY(r.top), true},
            {"top, outside", firstX(midX), firstY(r.top) - 1, false},
            {"bottom, inside", firstX(midX), lastY(r.bottom), true},
            {"bottom, outside", firstX(midX), lastY(r.bottom) + 1, false},
        };
        setWindowSize(320, 480);
        SetUp();
        sp->resizeWindow(s.width, s.height);
        const ivec2 back = windowPoint(b, press::back);
        std::vector<std::string> printedBy(std::size(cases));
        for (size_t k = 0; k < std::size(cases); ++k) {
            sp->when([] { return true; }, [this] { printedMark = printedSoFar(); });
            sp->click(cases[k].x, cases[k].y).after(100, [&, k] { printedBy[k] = printedSince(printedMark); });
            sp->click(back.x, back.y).after(100, [] {});  // on the title nothing is there
        }
        sp->quit();
        runUntilQuit();
        for (size_t k = 0; k < std::size(cases); ++k) {
            SCOPED_TRACE(std::string(s.name) + ", " + cases[k].edge);
            EXPECT_EQ(printedBy[k] == "-1", cases[k].hits) << "printed \"" << printedBy[k] << "\"";
        }
    }
}

TEST_F(ScaledScreensTest, ADragOnTheLargestBoardSlidesTheSameLineAtScaleTwoAndAHalf) {
    // Level 61 is 9 rows of 6 tiles, 42 pixels each. Its row 4 is dragged right, then
    // a press in the margin under the undo button must not undo it.
    auto play = [&](const Scaled& s) {
        setWindowSize(320, 480);
        SetUp();
        sp->resizeWindow(s.width, s.height);
        ivec2 levels = windowPoint(s.box, press::titlePlay);
        sp->click(levels.x, levels.y);
        for (int page = 0; page < 4; ++page) {
            ivec2 down = windowPoint(s.box, press::pageDown);
            sp->click(down.x, down.y).after(400, [] {});
        }
        ivec2 icon = windowPoint(s.box, levelIcon(0, 0));
        sp->click(icon.x, icon.y);
        waitForLevel();
        sp->when([] { return !sliding(); }, [] {});
        ivec2 from = cellCentre(60, 4, 1);
        ivec2 a = windowPoint(s.box, from.x, from.y), b = windowPoint(s.box, from.x + 30, from.y + 3);
        sp->drag(a.x, a.y, b.x, b.y);
        sp->when([] { return !sliding(); }, [] {});
        if (s.box.y > 0) {
            ivec2 undo = windowPoint(s.box, press::undo.x, 479);
            sp->click(undo.x, s.box.y + s.box.height + s.box.y / 2);
        }
        sp->after(300, [] {}).quit();
        std::istringstream printed(runUntilQuit());
        EXPECT_EQ(board().history.size(), 1u) << s.name;
        // The grids, without the drag's angle: the pointer's path differs by rounding.
        std::string grids;
        for (std::string line; std::getline(printed, line);)
            if (line.find('.') == std::string::npos) grids += line + "\n";
        return grids;
    };
    std::string atOne = play({"1x", 320, 480, {0, 0, 320, 480}});
    ASSERT_NE(atOne.find("curr:"), std::string::npos) << "the drag slid nothing";
    EXPECT_EQ(play(scale25), atOne);
    EXPECT_EQ(play(scale25Tall), atOne);
}

// ---------------------------------------------------------------------------
// Faults a player saw on the screens, each read back from what is drawn, at the
// scales where it showed.

namespace {

using Colour = std::array<int, 3>;

// A frame as read back, and where the logical screen lies in it.
struct Shot {
    Pixels frame;
    Letterbox box;

    // The window pixels that show the logical rectangle r.
    Rect window(const Rect& r) const {
        return {box.x + r.left * box.width / 320, box.y + r.top * box.height / 480,
                box.x + (r.right + 1) * box.width / 320 - 1, box.y + (r.bottom + 1) * box.height / 480 - 1};
    }
    bool near(int x, int y, Colour c, int tolerance) const {
        const unsigned char* px = &frame.rgba[(static_cast<size_t>(y) * frame.width + x) * 4];
        return std::abs(px[0] - c[0]) <= tolerance && std::abs(px[1] - c[1]) <= tolerance &&
               std::abs(px[2] - c[2]) <= tolerance;
    }
    // How many window pixels within the logical rectangle r are near colour c.
    int count(const Rect& r, Colour c, int tolerance = 24) const {
        const Rect w = window(r);
        int n = 0;
        for (int y = w.top; y <= w.bottom; ++y)
            for (int x = w.left; x <= w.right; ++x) n += near(x, y, c, tolerance);
        return n;
    }
    // The last window column within r holding a pixel near c; -1 for none.
    int lastColumn(const Rect& r, Colour c, int tolerance = 24) const {
        const Rect w = window(r);
        for (int x = w.right; x >= w.left; --x)
            for (int y = w.top; y <= w.bottom; ++y)
                if (near(x, y, c, tolerance)) return x;
        return -1;
    }
    double scale() const { return box.width / 320.0; }
};

const Scaled scale1{"1x", 320, 480, {0, 0, 320, 480}};
const Scaled scale15{"1.5x", 480, 720, {0, 0, 480, 720}};
const Scaled scale3{"3x", 960, 1440, {0, 0, 960, 1440}};

// The opaque pixels of a built picture near colour c.
int pictureCount(const std::string& file, Colour c) {
    Pixels p;
    EXPECT_EQ(decodePng(file, p), "");
    int n = 0;
    for (size_t i = 0; i < p.rgba.size(); i += 4)
        n += p.rgba[i + 3] == 255 && std::abs(p.rgba[i] - c[0]) <= 24 && std::abs(p.rgba[i + 1] - c[1]) <= 24 &&
             std::abs(p.rgba[i + 2] - c[2]) <= 24;
    return n;
}

}  // namespace

TEST_F(ScaledScreensTest, FaultsSeenOnTheScreensStayMended) {
    struct Case {
        const char* name;
        std::function<void(ScreensTest&)> arrange;  // files, then the way to the screen, at 1x
        std::optional<AskedPuzzle> asked;           // a puzzle asked for on the command line
        std::vector<Scaled> scales;
        std::function<std::string(const Shot&)> fault;  // what is wrong with the shot; "" for nothing
    };
    const Colour labelColour{0xaa, 0xb3, 0xe8}, idInk{0xff, 0xd8, 0x66}, plateEdge{0x4a, 0x54, 0x96},
        starFill{0xff, 0xe2, 0x7a};
    auto toLevel = [](int level) {
        return [level](ScreensTest& t) { t.enterLevel(level / layout::levelColumns, level % layout::levelColumns); };
    };
    const Case cases[] = {
        {"the hint button covers none of MOVES, which shows whole beside it",
         toLevel(0),
         {},
         {scale1, scale15, scale2, scale3},
         [&](const Shot& s) -> std::string {
             const Rect hint{layout::hintButton.left, 2, layout::hintButton.right + 1, 25};
             const Rect label{hint.right + 1, 2, layout::movesDigitsCentre.x - 22, 25};
             if (int n = s.count(hint, labelColour)) return std::to_string(n) + " pixels of the label on the button";
             const double expected = 80 * s.scale() * s.scale();  // five letters' ink, at the least
             if (s.count(label, labelColour) < expected) return "the label is missing beside the button";
             return "";
         }},
        {"the longest fresh ID ends inside its plate, and the plate inside the screen",
         [](ScreensTest& t) { t.waitForLevel(); },
         AskedPuzzle{PuzzleId{ivec2(3, 3), Difficulty::Hard, maxSeed}, std::nullopt},
         {scale1, scale15, scale2},
         [&](const Shot& s) -> std::string {
             const Rect bar{220, 1, 319, 24};
             const int ink = s.lastColumn(bar, idInk), edge = s.lastColumn(bar, plateEdge, 12);
             const int screenRight = s.window(bar).right;
             if (ink < 0 || edge < 0) return "no ID or no plate";
             if (edge <= ink + s.scale()) return "the ID's last glyph reaches the plate's edge";
             if (edge >= screenRight - s.scale()) return "the plate's edge is cut by the screen's";
             return "";
         }},
        {"Return on the last help page presses Done",
         [](ScreensTest& t) {
             t.sp->click(press::titlePlay);
             t.sp->key(Key::F1);
             for (int page = 1; page < layout::helpPageCount; ++page) t.sp->key(Key::Right);
             t.sp->key(Key::Enter);
         },
         {},
         {scale1},
         [](const Shot& s) -> std::string {
             return levelPictures(s.frame) == std::string(layout::levelsPerPage, 'n') ? ""
                                                                                      : "the level select is not back";
         }},
        {"without a sound device the switch says so, not \"Sound on\"",
         [](ScreensTest& t) {
             ASSERT_FALSE(audioDeviceOpen());
             progress.soundOn = 1;
             t.sp->click(press::titleOptions);
         },
         {},
         {scale1},
         [](const Shot& s) -> std::string {
             if (showsPicture(s.frame, "gfx/sndON.png", layout::soundOnAt)) return "it says Sound on";
             if (!showsPicture(s.frame, "gfx/sndNoDevice.png", layout::soundOnAt)) return "it does not say No device";
             return "";
         }},
        {"the star of a level solved at par shows whole, large, with the focus ring on its level",
         [](ScreensTest& t) {
             scores.levels[0] = LevelScore{levelPar(0).slides, levelPar(0).slides};
             t.sp->click(press::titlePlay).moveTo(5, 5).key(Key::Right);  // the key shows the ring on level 1
         },
         {},
         {scale1, scale15, scale2, scale3},
         [&](const Shot& s) -> std::string {
             const ivec2 at = layout::levelButtonAt(0);
             const Rect beside{at.x + layout::levelPlateWidth - 1, at.y - 8, at.x + 58, at.y + 24};
             // The star's fill as the picture of the window's set has it, at the window's scale.
             const int set = s.scale() < 1.25 ? 1 : s.scale() < 2.5 ? 2 : 3;
             const std::string file = set == 1 ? "gfx/levelStar.png" : "gfx/" + std::to_string(set) + "x/levelStar.png";
             Pixels picture;
             EXPECT_EQ(decodePng("gfx/levelStar.png", picture), "");
             if (picture.width < 20) return "a star " + std::to_string(picture.width) + " px wide";
             const double ratio = s.scale() / set;
             const int whole = static_cast<int>(pictureCount(file, starFill) * ratio * ratio);
             const int shown = s.count(beside, starFill);
             if (shown < whole * 0.85)
                 return std::to_string(shown) + " of its " + std::to_string(whole) + " pixels show";
             return "";
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        setWindowSize(320, 480);
        SetUp();
        c.arrange(*this);
        std::vector<Shot> shots;
        for (const Scaled& s : c.scales)
            sp->resizeWindow(s.width, s.height).after(300, [&] { shots.push_back({readFramebuffer(), s.box}); });
        sp->quit();
        runUntilQuit(c.asked);
        ASSERT_EQ(shots.size(), c.scales.size());
        for (size_t k = 0; k < shots.size(); ++k) EXPECT_EQ(c.fault(shots[k]), "") << c.scales[k].name;
    }
}

// The words screen over a solved level and a fresh puzzle: each goal word, across then
// down and each once, drawn in gold at the start of its entry with its meaning after
// it; the list scrolls to its end and back by keys and by a drag.
TEST_F(ScreensTest, WordsScreenListsThePuzzlesWordsWithTheirMeanings) {
    // The text lines of the list panel that hold gold: each its leftmost and
    // rightmost gold pixel, and whether cream writing follows on it.
    struct Band {
        int left, right;
        bool creamAfter;
    };
    auto goldBands = [] {
        const Pixels frame = readFramebuffer();
        auto near = [&](int x, int y, int r, int g, int b) {
            const unsigned char* px = &frame.rgba[(static_cast<size_t>(y) * frame.width + x) * 4];
            return std::abs(px[0] - r) < 8 && std::abs(px[1] - g) < 8 && std::abs(px[2] - b) < 8;
        };
        std::vector<Band> bands;
        bool inBand = false;
        for (int y = layout::wordsList.top + 2; y < layout::wordsList.bottom - 2; ++y) {
            int left = -1, right = -1;
            for (int x = layout::wordsList.left + 2; x < layout::wordsList.right - 2; ++x)
                if (near(x, y, 0xff, 0xc8, 0x45)) right = x, left = left < 0 ? x : left;
            if (left < 0) {
                inBand = false;
                continue;
            }
            if (!inBand) bands.push_back({left, right, false});
            inBand = true;
            Band& band = bands.back();
            band.left = std::min(band.left, left), band.right = std::max(band.right, right);
            for (int x = right + 1; x < layout::wordsList.right - 2; ++x)
                band.creamAfter |= near(x, y, 0xff, 0xf3, 0xd6);
        }
        return bands;
    };
    // Which run of `words` the bands show, by the widths of their gold (the ink's
    // outline takes two pixels each side): the first word's index and how many, or
    // -1 when no run of the words matches.
    struct Shown {
        int first = -1;
        int count = 0;
        bool operator==(const Shown&) const = default;
    };
    auto wordsShown = [](const std::vector<Band>& bands, const std::vector<std::string>& words) {
        for (const Band& band : bands) {
            EXPECT_TRUE(band.creamAfter) << "no meaning after the word at " << band.left;
            EXPECT_LE(band.left, layout::wordsList.left + layout::wordsTextInset + 2);
        }
        for (size_t first = 0; first + bands.size() <= words.size(); ++first) {
            bool all = true;
            for (size_t k = 0; k < bands.size() && all; ++k)
                all = std::abs(bands[k].right - bands[k].left + 1 + 4 - textWidth(*assets, words[first + k])) <= 2;
            if (all) return Shown{static_cast<int>(first), static_cast<int>(bands.size())};
        }
        return Shown{-1, static_cast<int>(bands.size())};
    };
    const struct {
        const char* name;
        std::function<void(PuzzleInPlay&)> open;
    } cases[] = {
        {"level 70, solved",
         [](PuzzleInPlay& puzzle) {
             puzzle.openLevel(69);
             for (const Move& move : std::vector<Move>(puzzle.play().solution)) puzzle.play().slide(move);
             ASSERT_TRUE(puzzle.play().solved());
         }},
        {"fresh 6x9-M-99999",
         [](PuzzleInPlay& puzzle) { puzzle.openFresh(*parsePuzzleId("6x9-M-99999"), std::nullopt); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        Game running;
        game = &running;
        running.useAssets(assets);
        testing::internal::CaptureStdout();
        c.open(running.puzzle());
        std::vector<std::string> words;
        for (const std::string& word : gridWords(running.puzzle().board().goal))
            if (std::find(words.begin(), words.end(), word) == words.end()) words.push_back(word);
        Shown atStart, atEnd, afterDrag, backHome;
        sp->after(50, [&] {
            keepForReadme("words", readFramebuffer());
            atStart = wordsShown(goldBands(), words);
        });
        sp->key(Key::End).after(50, [&] { atEnd = wordsShown(goldBands(), words); });
        sp->key(Key::Home).after(50, [&] { backHome = wordsShown(goldBands(), words); });
        sp->drag(160, 300, 160, 300 - 4 * static_cast<int>(textLineHeight));
        sp->after(50, [&] { afterDrag = wordsShown(goldBands(), words); });
        sp->quit();
        try {
            running.runOn(makeWordsScreen(running));
        } catch (const ProcessExit& exit) {
            EXPECT_EQ(exit.status, 0);
        }
        testing::internal::GetCapturedStdout();
        ASSERT_GE(words.size(), 8u);
        // The first words from the top, in order; the list is longer than the panel.
        EXPECT_EQ(atStart.first, 0);
        EXPECT_GE(atStart.count, 4);
        EXPECT_LT(atStart.count, static_cast<int>(words.size()));
        EXPECT_EQ(atEnd.first + atEnd.count, static_cast<int>(words.size()));
        EXPECT_GT(atEnd.first, 0);
        EXPECT_EQ(backHome, atStart);
        // Dragged up by four lines: later words are at the top.
        EXPECT_GT(afterDrag.first, 0);
        EXPECT_LT(afterDrag.first, atEnd.first + 1);
    }
}
