// The real game in a real X window, driven through the real pointer: what it
// printed, saved, showed and played.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <regex>
#include <sstream>

#include "puzzle/fresh.h"
#include "tests/e2e/game_run.h"

namespace fs = std::filesystem;
using namespace e2e;

namespace {

using Rows = std::vector<std::string>;
const Rows level1Solved = {"_F_", "MOM", "_R_"};
const Rows afterRow1Right = {"_FM", "_MO", "_R_"};
const Rows afterColumn1Down = {"_RM", "_FO", "_M_"};

// Every wait is bounded but generous: sanitizer builds and busy machines are slow.
constexpr double screenWait = 20;

bool waitTitle(Game& g) {
    return g.waitForScreen([&](const Pixels& s) { return onTitle(s, g.pointer()); }, screenWait, "title");
}

bool waitLevelSelect(Game& g) {
    return g.waitForScreen([&](const Pixels& s) { return onLevelSelect(s, g.pointer()); }, screenWait, "level-select");
}

bool waitBoard(Game& g, const Rows& rows, const std::string& what) {
    return g.waitForScreen(
        [&](const Pixels& s) { return onLevel(s, g.pointer()) && level1Shows(s, g.pointer(), rows); }, screenWait,
        what);
}

// From the title into level 1, ready for input once the intro is over.
// From the level select: level 1's icon, then its board once the intro is over.
bool openLevel1(Game& g, const Rows& expected, const char* name = "level-1") {
    Point icon = at::levelIcon(0);
    g.click(icon.x, icon.y);
    if (!waitBoard(g, expected, name)) return false;
    sleepSeconds(0.3);  // the last intro frame is on screen; the loop reads input after it
    return true;
}

bool enterLevel1(Game& g, const Rows& expected) {
    g.click(at::titlePlay.x, at::titlePlay.y);
    return waitLevelSelect(g) && openLevel1(g, expected);
}

void slideRow1Right(Game& g) {
    Point from = at::level1Cell(0, 1);
    g.drag(from.x, from.y, from.x + 70, from.y);
}

void slideColumn2Down(Game& g) {
    Point from = at::level1Cell(2, 0);
    g.drag(from.x, from.y, from.x, from.y + 70);
}

bool waitOptions(Game& g) {
    return g.waitForScreen([&](const Pixels& s) { return onOptions(s, g.pointer()); }, screenWait, "options");
}

void expectCleanExit(Game& g) {
    int st = g.terminate();
    EXPECT_TRUE(WIFEXITED(st) && WEXITSTATUS(st) == 0) << "wait status " << st << "; stderr:\n" << g.err();
    EXPECT_EQ(sanitizerReport(g.err()), "");
}

std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) out.push_back(line);
    return out;
}

SavedRecord decoded(const Bytes& bytes) {
    SavedRecord r;
    std::string why = decodeSave(bytes, r);
    EXPECT_EQ(why, "");
    if (!why.empty()) r = newRecord();
    return r;
}

// On Options: the sound switched on or off, shown so and saved at once.
void switchSound(Game& g, const Sandbox& box, bool on) {
    g.click(at::optionsSound.x, at::optionsSound.y);
    ASSERT_TRUE(g.waitForScreen([&](const Pixels& s) { return soundShownOn(s, g.pointer()) == on; }, screenWait,
                                on ? "sound-on" : "sound-off"));
    ASSERT_TRUE(box.hasSave()) << "the switch is saved at once";
    EXPECT_EQ(decoded(box.save()).soundOn, on ? 1 : 0);
}

Rows slotRows(const SavedRecord& r, int level) {
    return {r.slots[level].row(0, 3), r.slots[level].row(1, 3), r.slots[level].row(2, 3)};
}

std::string lettersOf(const Rows& rows) {
    std::string letters(400, '\0');
    for (size_t r = 0; r < rows.size(); ++r) letters.replace(20 * r, rows[r].size(), rows[r]);
    return letters;
}

// Whether two screenshots show the same board, leaving out both cursors.
double sameBoardShare(const Pixels& a, Point ca, const Pixels& b, Point cb) {
    Pixels board;
    board.width = 192;
    board.height = 192;
    board.rgba.assign(192 * 192 * 4, 255);
    for (int y = 0; y < 192; ++y)
        for (int x = 0; x < 192; ++x)
            for (int k = 0; k < 3; ++k)
                board.rgba[(static_cast<size_t>(y) * 192 + x) * 4 + k] =
                    a.rgba[(static_cast<size_t>(128 + y) * a.width + 64 + x) * 4 + k];
    // Pixels under a's cursor are taken out of the picture itself.
    for (int y = 0; y < 192; ++y)
        for (int x = 0; x < 192; ++x) {
            int wx = 64 + x, wy = 128 + y;
            if (wx >= ca.x - 16 && wx <= ca.x + 20 && wy >= ca.y - 16 && wy <= ca.y + 20)
                board.rgba[(static_cast<size_t>(y) * 192 + x) * 4 + 3] = 0;
        }
    return matchShare(b, board, 64, 128, cb);
}

}  // namespace

// A first start with no save file: through the title, the level select and the help
// to level 1, solved with one drag, the victory, and back with the level cleared.
TEST(FirstStart, SolvesTheFirstLevelAndRecordsIt) {
    Sandbox box;
    Game game(box);
    ASSERT_TRUE(waitTitle(game));
    std::map<std::string, Pixels> shots;
    shots["title"] = game.screenshot();

    game.click(at::titlePlay.x, at::titlePlay.y);
    ASSERT_TRUE(waitLevelSelect(game));
    Pixels select = game.screenshot();
    for (int i = 0; i < 15; ++i)
        EXPECT_TRUE(levelIconShows(select, game.pointer(), i, LevelShown::New)) << "level " << i + 1;
    EXPECT_GT(matchShare(select, picture("gfx/0.png"), 140, 449, game.pointer()), 0.95) << "0 percent";
    EXPECT_GT(matchShare(select, picture("gfx/arrowUpOff.png"), 113, 36, game.pointer()), 0.95) << "nothing above";
    EXPECT_GT(
        matchShare(select, picture("gfx/arrowDown.png"), layout::arrowDownAt.x, layout::arrowDownAt.y, game.pointer()),
        0.95);

    // Every help page, on and back again.
    auto waitHelp = [&](int page, const std::string& what) {
        return game.waitForScreen([&](const Pixels& s) { return onHelpPage(s, game.pointer(), page); }, screenWait,
                                  what);
    };
    game.click(at::help.x, at::help.y);
    for (int page = 1; page <= layout::helpPageCount; ++page) {
        if (page > 1) game.click(at::help.x, at::help.y);
        ASSERT_TRUE(waitHelp(page, "help-" + std::to_string(page)));
        shots["help-" + std::to_string(page)] = game.screenshot();
    }
    for (int page = layout::helpPageCount - 1; page >= 1; --page) {
        game.click(at::back.x, at::back.y);
        ASSERT_TRUE(waitHelp(page, "help-" + std::to_string(page) + "-again"));
    }
    game.click(at::back.x, at::back.y);
    ASSERT_TRUE(waitLevelSelect(game));

    ASSERT_TRUE(openLevel1(game, level1Start));
    Pixels level = game.screenshot();
    shots["level"] = level;
    EXPECT_TRUE(undoShownDisabled(level, game.pointer()));
    EXPECT_FALSE(box.hasSave()) << "nothing is saved before a level is left or solved";

    slideColumn2Down(game);
    ASSERT_TRUE(
        game.waitForScreen([&](const Pixels& s) { return onVictory(s, game.pointer()); }, screenWait, "victory"));
    shots["victory"] = game.screenshot();
    ASSERT_TRUE(box.hasSave()) << "the victory stores the level before its first frame";

    game.click(at::back.x, at::back.y);
    ASSERT_TRUE(game.waitForScreen(
        [&](const Pixels& s) {
            return onLevelSelect(s, game.pointer()) && levelIconShows(s, game.pointer(), 0, LevelShown::Solved);
        },
        screenWait, "level-select-cleared"));
    Pixels after = game.screenshot();
    EXPECT_TRUE(levelIconShows(after, game.pointer(), 1, LevelShown::New));
    EXPECT_GT(matchShare(after, picture("gfx/1.png"), 140, 449, game.pointer()), 0.95) << "1 percent";

    expectCleanExit(game);
    EXPECT_EQ(game.out(),
              "-1"
              "90.000000\n"
              "curr:\n_F_MOM_R_\ngoal:\n_F_MOM_R_\n"
              "0");
    EXPECT_EQ(game.err(), "");

    Bytes bytes = box.save();
    EXPECT_EQ(bytes.size(), saveLayout::emptyBytes + saveLayout::moveBytes);
    SavedRecord r = decoded(bytes);
    EXPECT_EQ(r.reservedHeader, 0);
    EXPECT_EQ(r.soundOn, 1);
    EXPECT_EQ(r.slots[0].cleared, 1);
    EXPECT_EQ(r.slots[0].startFresh, 1);
    EXPECT_EQ(slotRows(r, 0), level1Solved);
    EXPECT_EQ(r.histories[0], (std::vector<SavedMove>{{2, 0, 1}}));
    for (int i = 1; i < 75; ++i) {
        EXPECT_EQ(r.slots[i].cleared, 0) << "level " << i + 1;
        EXPECT_EQ(r.slots[i].startFresh, 1) << "level " << i + 1;
        EXPECT_TRUE(r.histories[i].empty()) << "level " << i + 1;
    }

    for (const auto& [name, shot] : shots) {
        game.keepScreenshot(shot, name);
        // tools/screenshots points this at the README's pictures.
        if (const char* docs = std::getenv("VARNOK_SCREENSHOT_DIR")) {
            fs::create_directories(docs);
            encodePng(std::string(docs) + "/" + name + ".png", shot);
        }
    }
}

// Slides left behind come back in the next run, and undo takes them back one by one.
TEST(Resume, TheNextRunShowsTheSameBoardAndUndoesItsSlides) {
    Sandbox box;
    Pixels before;
    Point beforeCursor;
    {
        Game game(box);
        ASSERT_TRUE(waitTitle(game));
        ASSERT_TRUE(enterLevel1(game, level1Start));
        slideRow1Right(game);
        ASSERT_TRUE(waitBoard(game, afterRow1Right, "row-1-right"));
        Point from = at::level1Cell(1, 0);
        game.drag(from.x, from.y, from.x, from.y + 70);
        ASSERT_TRUE(waitBoard(game, afterColumn1Down, "column-1-down"));
        before = game.screenshot();
        beforeCursor = game.pointer();
        game.click(at::back.x, at::back.y);
        ASSERT_TRUE(game.waitForScreen(
            [&](const Pixels& s) {
                return onLevelSelect(s, game.pointer()) && levelIconShows(s, game.pointer(), 0, LevelShown::Started);
            },
            screenWait, "level-select"));
        expectCleanExit(game);
    }
    Bytes bytes = box.save();
    EXPECT_EQ(bytes.size(), saveLayout::emptyBytes + 2 * saveLayout::moveBytes);
    SavedRecord left = decoded(bytes);
    EXPECT_EQ(left.slots[0].cleared, 0);
    EXPECT_EQ(left.slots[0].startFresh, 0);
    EXPECT_EQ(slotRows(left, 0), afterColumn1Down);
    EXPECT_EQ(left.histories[0], (std::vector<SavedMove>{{0, 1, 3}, {1, 0, 1}}));

    Game game(box);
    ASSERT_TRUE(waitTitle(game));
    ASSERT_TRUE(enterLevel1(game, afterColumn1Down));
    Pixels again = game.screenshot();
    EXPECT_GT(sameBoardShare(before, beforeCursor, again, game.pointer()), 0.99);
    EXPECT_FALSE(undoShownDisabled(again, game.pointer()));

    game.click(at::undo.x, at::undo.y);
    ASSERT_TRUE(waitBoard(game, afterRow1Right, "first-undo"));
    game.click(at::undo.x, at::undo.y);
    ASSERT_TRUE(game.waitForScreen(
        [&](const Pixels& s) {
            return level1Shows(s, game.pointer(), level1Start) && undoShownDisabled(s, game.pointer());
        },
        screenWait, "second-undo"));
    // Nothing left to undo: another click changes nothing.
    game.click(at::undo.x, at::undo.y);
    sleepSeconds(0.5);
    Pixels still = game.screenshot();
    EXPECT_TRUE(level1Shows(still, game.pointer(), level1Start));

    expectCleanExit(game);
    SavedRecord undone = decoded(box.save());
    EXPECT_EQ(box.save().size(), saveLayout::emptyBytes);
    EXPECT_EQ(undone.slots[0].startFresh, 0);
    EXPECT_EQ(slotRows(undone, 0), level1Start);
    EXPECT_TRUE(undone.histories[0].empty());
}

// Sounds reach the device while sound is on; switched off, nothing more does, and
// the next start stays silent until it is switched on again.
TEST(Sound, TheSwitchSilencesTheGameAndIsKeptAcrossRuns) {
    Sandbox box;
    {
        std::string wav = box.file("first.wav");
        Game game(box, recordSoundTo(wav));
        ASSERT_TRUE(waitTitle(game));
        // Each sound is over in the recording before the next click, so that each is a burst of its own.
        ASSERT_TRUE(waitSoundsOver(wav, 1)) << "the splash";
        game.click(at::titleOptions.x, at::titleOptions.y);  // menu select
        ASSERT_TRUE(waitOptions(game));
        ASSERT_TRUE(waitSoundsOver(wav, 2));
        game.click(at::optionsBack.x, at::optionsBack.y);  // menu back
        ASSERT_TRUE(waitTitle(game));
        ASSERT_TRUE(waitSoundsOver(wav, 3));
        game.click(at::titleOptions.x, at::titleOptions.y);  // menu select
        ASSERT_TRUE(waitOptions(game));
        ASSERT_TRUE(soundShownOn(game.screenshot(), game.pointer()));
        ASSERT_TRUE(waitSoundsOver(wav, 4));
        auto off = std::chrono::steady_clock::now();
        ASSERT_NO_FATAL_FAILURE(switchSound(game, box, false));  // off before its sound plays
        game.click(at::optionsBack.x, at::optionsBack.y);
        ASSERT_TRUE(waitTitle(game));
        ASSERT_TRUE(enterLevel1(game, level1Start));  // select, intro sounds
        slideRow1Right(game);                         // pick-up, release
        ASSERT_TRUE(waitBoard(game, afterRow1Right, "slide"));
        game.click(at::back.x, at::back.y);
        ASSERT_TRUE(waitLevelSelect(game));
        double silentFor = secondsSince(off);
        expectCleanExit(game);

        Recording rec;
        ASSERT_EQ(readRecording(wav, rec), "");
        auto bursts = soundBursts(rec);
        ASSERT_EQ(bursts.size(), 4u) << "splash, select, back, select; recording of " << rec.seconds() << " s";
        EXPECT_GT(bursts[0].second - bursts[0].first, 1.2) << "the splash lasts 1.8 s";
        for (int k = 1; k < 4; ++k) EXPECT_LT(bursts[k].second - bursts[k].first, 0.5) << "menu sound " << k;
        EXPECT_GT(rec.seconds() - bursts[3].second, silentFor - 0.5) << "sound after it was switched off";
    }
    {
        std::string wav = box.file("second.wav");
        Game game(box, recordSoundTo(wav));
        ASSERT_TRUE(waitTitle(game));
        ASSERT_TRUE(enterLevel1(game, afterRow1Right));
        game.click(at::back.x, at::back.y);
        ASSERT_TRUE(waitLevelSelect(game));
        game.click(at::back.x, at::back.y);
        ASSERT_TRUE(waitTitle(game));
        game.click(at::titleOptions.x, at::titleOptions.y);
        ASSERT_TRUE(waitOptions(game));
        EXPECT_FALSE(soundShownOn(game.screenshot(), game.pointer()));
        auto on = std::chrono::steady_clock::now();
        ASSERT_NO_FATAL_FAILURE(switchSound(game, box, true));
        ASSERT_TRUE(waitSoundsOver(wav, 1)) << "the select of switching sound on";
        double sinceOn = secondsSince(on);
        expectCleanExit(game);

        Recording rec;
        ASSERT_EQ(readRecording(wav, rec), "");
        auto bursts = soundBursts(rec);
        ASSERT_EQ(bursts.size(), 1u) << "only the select of switching sound on; recording of " << rec.seconds() << " s";
        EXPECT_GT(bursts[0].first, rec.seconds() - sinceOn - 0.5) << "sound before it was switched on";
    }
}

// ---------------------------------------------------------------------------
// Damaged save files: the damaged part starts fresh, the rest is kept.

struct DamageCase {
    const char* name;
    std::function<void(Bytes&)> damage;
    bool reported;  // a line on standard error
    bool level2StaysCleared;
    bool level1Resumes;
};

class DamagedSave : public testing::TestWithParam<DamageCase> {};

TEST_P(DamagedSave, StartsTheDamagedPartFreshAndGoesOn) {
    const DamageCase& c = GetParam();
    SavedRecord fixture = newRecord();
    fixture.slots[0].startFresh = 0;
    fixture.slots[0].letters = lettersOf(afterRow1Right);
    fixture.histories[0] = {{0, 1, 3}};
    fixture.slots[1].cleared = 1;
    Bytes bytes = encodeSave(fixture);
    c.damage(bytes);

    Sandbox box;
    writeFile(box.saveFile(), bytes);
    Game game(box);
    ASSERT_TRUE(waitTitle(game));
    std::vector<std::string> errLines = lines(game.err());
    if (c.reported) {
        ASSERT_EQ(errLines.size(), 1u) << game.err();
        EXPECT_EQ(errLines[0].rfind("varnok: save file \"varnok.dat\" was damaged", 0), 0u) << errLines[0];
    } else {
        EXPECT_EQ(game.err(), "");
    }
    game.click(at::titlePlay.x, at::titlePlay.y);
    ASSERT_TRUE(waitLevelSelect(game));
    Pixels select = game.screenshot();
    EXPECT_TRUE(levelIconShows(select, game.pointer(), 0, c.level1Resumes ? LevelShown::Started : LevelShown::New));
    EXPECT_TRUE(levelIconShows(select, game.pointer(), 1, c.level2StaysCleared ? LevelShown::Solved : LevelShown::New));
    ASSERT_TRUE(openLevel1(game, c.level1Resumes ? afterRow1Right : level1Start));
    expectCleanExit(game);

    // Closing during the level stores it: the file is whole again.
    SavedRecord r = decoded(box.save());
    EXPECT_EQ(r.slots[0].startFresh, 0);
    EXPECT_EQ(r.histories[0].size(), c.level1Resumes ? 1u : 0u);
    EXPECT_EQ(r.slots[1].cleared, c.level2StaysCleared ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DamagedSave,
    testing::Values(
        DamageCase{"Intact", [](Bytes&) {}, false, true, true},
        DamageCase{"Short", [](Bytes& b) { b.resize(20000); }, true, false, false},
        DamageCase{"HugeMoveCount", [](Bytes& b) { setWord(b, saveLayout::historiesAt, 0x7fffffff); }, true, true,
                   false},
        DamageCase{"BadDirection", [](Bytes& b) { setWord(b, saveLayout::historiesAt + 4 + 8, 9); }, true, true, false},
        DamageCase{"NegativeMoveCount", [](Bytes& b) { setWord(b, saveLayout::historiesAt, -1); }, true, true, false}),
    [](const testing::TestParamInfo<DamageCase>& info) { return std::string(info.param.name); });

// A folder where the save file cannot be replaced: the game says so, in a box the
// first time, and plays on with its progress kept for the run.
TEST(SaveFailure, TheGameReportsItAndGoesOn) {
    Sandbox box;
    Game game(box);
    ASSERT_TRUE(waitTitle(game));
    // Once the game holds its lock (a folder that cannot hold one is another case).
    fs::permissions(box.path(), fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                    fs::perm_options::remove);
    ASSERT_TRUE(enterLevel1(game, level1Start));
    slideRow1Right(game);
    const std::string scoresLine = "varnok: cannot save scores to \"varnok.scores\": Permission denied",
                      progressLine = "varnok: cannot save progress to \"varnok.dat\": Permission denied";
    // The first failure of each file is shown, the game waiting on each box in turn: the
    // scores are stored first, and the save file only once their box is closed.
    std::vector<unsigned long> boxes;
    for (auto start = std::chrono::steady_clock::now(); (boxes = messageBoxes()).empty() && secondsSince(start) < 20;)
        sleepSeconds(0.05);
    ASSERT_FALSE(boxes.empty()) << "the scores' first failure is shown";
    EXPECT_EQ(lines(game.err()), std::vector<std::string>{scoresLine});
    auto listed = [](unsigned long box) { return std::ranges::count(messageBoxes(), box) > 0; };
    for (int k = 0; k < 200 && listed(boxes[0]); ++k) {
        // A key sent before the box is ready for it can be lost: sent again each second.
        if (k % 20 == 0) runProgram({"xdotool", "key", "--window", std::to_string(boxes[0]), "Return"});
        sleepSeconds(0.05);
    }
    ASSERT_TRUE(dismissMessageBox()) << "the save file's first failure is shown";
    ASSERT_TRUE(waitBoard(game, afterRow1Right, "slide"));
    game.click(at::back.x, at::back.y);
    ASSERT_TRUE(waitLevelSelect(game));
    ASSERT_TRUE(openLevel1(game, afterRow1Right, "level-1-again"));
    EXPECT_TRUE(messageBoxes().empty()) << "later failures are not shown";
    expectCleanExit(game);

    EXPECT_EQ(lines(game.err()),
              (std::vector<std::string>{scoresLine, progressLine, scoresLine, progressLine, scoresLine, progressLine,
                                        "varnok: cannot save settings to \"varnok.ini\": Permission denied"}))
        << "a line for each file at the slide, the back button and closing, then the window's settings";
    EXPECT_FALSE(box.hasSave());
}

// ---------------------------------------------------------------------------
// A missing picture stops the game with a message naming the file.

struct MissingCase {
    const char* name;
    const char* file;
    bool neededAfterPlay;  // loaded when the level select opens, not at start
};

class MissingPicture : public testing::TestWithParam<MissingCase> {};

TEST_P(MissingPicture, EndsTheGameWithAMessageNamingIt) {
    const MissingCase& c = GetParam();
    Sandbox box(true);
    fs::remove(box.file(c.file));
    std::optional<int> status;
    std::string err;
    {
        Game game(box, {}, c.neededAfterPlay);
        if (c.neededAfterPlay) {
            ASSERT_TRUE(waitTitle(game));
            game.click(at::titlePlay.x, at::titlePlay.y);
        }
        status = game.waitExit(30);
        err = game.err();
    }
    ASSERT_TRUE(status.has_value()) << "the game went on without " << c.file;
    EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 1) << "wait status " << *status;
    EXPECT_EQ(err.rfind("varnok: ", 0), 0u) << err;
    EXPECT_NE(err.find(c.file), std::string::npos) << err;
    EXPECT_EQ(sanitizerReport(err), "");
    EXPECT_FALSE(box.hasSave());
}

INSTANTIATE_TEST_SUITE_P(Cases, MissingPicture,
                         testing::Values(MissingCase{"TitlePicture", "gfx/mainmenu.png", false},
                                         MissingCase{"TilePicture", "gfx/tiles/q_On.png", false},
                                         MissingCase{"ArrowPicture", "gfx/arrowUp.png", true}),
                         [](const testing::TestParamInfo<MissingCase>& info) { return std::string(info.param.name); });

// A victory picture that cannot be loaded when a level is solved: the solve is stored
// first, the victory is left out with a note, and the game plays on.
struct VictoryPictureCase {
    const char* name;
    const char* file;
    std::function<void(const std::string&)> spoil;
    std::string said;
};

class VictoryPicture : public testing::TestWithParam<VictoryPictureCase> {};

TEST_P(VictoryPicture, TheSolveIsStoredAndTheGamePlaysOn) {
    const VictoryPictureCase& c = GetParam();
    Sandbox box(true);
    c.spoil(box.file(c.file));
    Game game(box);
    ASSERT_TRUE(waitTitle(game));
    ASSERT_TRUE(enterLevel1(game, level1Start));
    slideColumn2Down(game);
    ASSERT_TRUE(
        game.waitForScreen([&](const Pixels& s) { return levelIconShows(s, game.pointer(), 0, LevelShown::Solved); },
                           screenWait, "level-select-after-solve"))
        << "stderr:\n"
        << game.err();
    ASSERT_TRUE(box.hasSave());
    SavedRecord r = decoded(box.save());
    EXPECT_EQ(r.slots[0].cleared, 1);
    EXPECT_EQ(r.histories[0], (std::vector<SavedMove>{{2, 0, 1}}));
    expectCleanExit(game);
    EXPECT_EQ(game.err(), c.said);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, VictoryPicture,
    testing::Values(VictoryPictureCase{"MissingLetter", "gfx/vY.png", [](const std::string& f) { fs::remove(f); },
                                       "varnok: cannot load picture \"gfx/vY.png\": No such file or directory; the "
                                       "victory is not shown\n"},
                    // A few bytes whose header claims a picture of 4 GB.
                    VictoryPictureCase{"OversizedDimmerHeader", "gfx/dimmer.png",
                                       [](const std::string& f) { writeFile(f, pngHeaderOnly(32767, 32767)); },
                                       "varnok: cannot load picture \"gfx/dimmer.png\": it is 32767x32767, larger "
                                       "than 8192x8192; the victory is not shown\n"}),
    [](const testing::TestParamInfo<VictoryPictureCase>& info) { return std::string(info.param.name); });

// A fatal picture error in a level, a moment after a slide: the level is stored
// before the game ends.
TEST(MissingPicture, InALevelTheLevelIsStoredBeforeTheGameEnds) {
    Sandbox box(true);
    fs::remove(box.file("gfx/help1.png"));
    Game game(box);
    ASSERT_TRUE(waitTitle(game));
    ASSERT_TRUE(enterLevel1(game, level1Start));
    // The first slide is stored as it comes to rest, the second a second later: the
    // help is opened before that.
    slideRow1Right(game);
    slideRow1Right(game);
    game.click(at::help.x, at::help.y);
    std::optional<int> status = game.waitExit(30);
    ASSERT_TRUE(status.has_value()) << "the game went on without its help page";
    EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 1) << "wait status " << *status;
    EXPECT_EQ(game.err(), "varnok: cannot load picture \"gfx/help1.png\": No such file or directory\n");
    ASSERT_TRUE(box.hasSave());
    SavedRecord r = decoded(box.save());
    EXPECT_EQ(r.slots[0].startFresh, 0);
    EXPECT_EQ(slotRows(r, 0), (Rows{"_FM", "O_M", "_R_"}));
    EXPECT_EQ(r.histories[0], (std::vector<SavedMove>{{0, 1, 3}, {0, 1, 3}}));
}

// ---------------------------------------------------------------------------
// Closing the window ends the game with status 0 on every screen; only a level being
// played is stored, and a reset was stored when it was confirmed.

enum class Expect { NoFile, Unchanged, Fresh, LevelStored, LevelSolved };

struct QuitCase {
    const char* name;
    bool withSave;
    std::function<bool(Game&)> reach;
    Expect expect;
    Rows rows;
    std::vector<SavedMove> history;
};

class Quit : public testing::TestWithParam<QuitCase> {};

TEST_P(Quit, EndsWithStatusZeroAndStoresOnlyALevelInPlay) {
    const QuitCase& c = GetParam();
    Sandbox box;
    SavedRecord fixture = newRecord();
    fixture.slots[1].cleared = 1;
    if (c.withSave) writeFile(box.saveFile(), encodeSave(fixture));
    struct stat before {};
    stat(box.saveFile().c_str(), &before);

    Game game(box);
    ASSERT_TRUE(waitTitle(game));
    ASSERT_TRUE(c.reach(game));
    expectCleanExit(game);

    struct stat after {};
    bool exists = stat(box.saveFile().c_str(), &after) == 0;
    switch (c.expect) {
        case Expect::NoFile: EXPECT_FALSE(exists); break;
        case Expect::Unchanged:
            ASSERT_TRUE(exists);
            EXPECT_EQ(box.save(), encodeSave(fixture));
            EXPECT_EQ(after.st_ino, before.st_ino) << "the file was replaced";
            EXPECT_TRUE(after.st_mtim.tv_sec == before.st_mtim.tv_sec &&
                        after.st_mtim.tv_nsec == before.st_mtim.tv_nsec)
                << "the file was rewritten";
            break;
        case Expect::Fresh:
            ASSERT_TRUE(exists);
            EXPECT_EQ(box.save(), encodeSave(newRecord())) << "a reset is saved at once";
            break;
        case Expect::LevelStored:
        case Expect::LevelSolved: {
            ASSERT_TRUE(exists);
            SavedRecord r = decoded(box.save());
            bool solved = c.expect == Expect::LevelSolved;
            EXPECT_EQ(r.slots[0].cleared, solved ? 1 : 0);
            EXPECT_EQ(r.slots[0].startFresh, solved ? 1 : 0);
            EXPECT_EQ(slotRows(r, 0), c.rows);
            EXPECT_EQ(r.histories[0], c.history);
            EXPECT_EQ(r.slots[1].cleared, 1) << "other levels are kept";
            EXPECT_EQ(box.save().size(), saveLayout::emptyBytes + saveLayout::moveBytes * c.history.size());
            break;
        }
    }
}

bool reachTitleAfterReset(Game& g) {
    g.click(at::titleOptions.x, at::titleOptions.y);
    if (!waitOptions(g)) return false;
    g.click(at::optionsReset.x, at::optionsReset.y);
    if (!g.waitForScreen(
            [&](const Pixels& s) { return matchShare(s, picture("gfx/confirm.png"), 38, 176, g.pointer()) > 0.95; },
            screenWait, "confirmation"))
        return false;
    g.click(at::confirmYes.x, at::confirmYes.y);
    if (!g.waitForScreen([&](const Pixels& s) { return onOptions(s, g.pointer()); }, screenWait, "options-after-reset"))
        return false;
    g.click(at::optionsBack.x, at::optionsBack.y);
    return waitTitle(g);
}

bool reachLevelSelect(Game& g) {
    g.click(at::titlePlay.x, at::titlePlay.y);
    return waitLevelSelect(g);
}

bool reachHelpFromSelect(Game& g) {
    if (!reachLevelSelect(g)) return false;
    g.click(at::help.x, at::help.y);
    return g.waitForScreen([&](const Pixels& s) { return onHelpPage(s, g.pointer(), 1); }, screenWait, "help");
}

bool reachLevelAfterSlide(Game& g) {
    if (!enterLevel1(g, level1Start)) return false;
    slideRow1Right(g);
    return waitBoard(g, afterRow1Right, "slide");
}

bool reachHelpFromLevel(Game& g) {
    if (!enterLevel1(g, level1Start)) return false;
    g.click(at::help.x, at::help.y);
    return g.waitForScreen([&](const Pixels& s) { return onHelpPage(s, g.pointer(), 1); }, screenWait, "help");
}

bool reachVictory(Game& g) {
    if (!enterLevel1(g, level1Start)) return false;
    slideColumn2Down(g);
    return g.waitForScreen([&](const Pixels& s) { return onVictory(s, g.pointer()); }, screenWait, "victory");
}

INSTANTIATE_TEST_SUITE_P(
    Screens, Quit,
    testing::Values(QuitCase{"TitleWithoutSave", false, [](Game&) { return true; }, Expect::NoFile, {}, {}},
                    QuitCase{"Title", true, [](Game&) { return true; }, Expect::Unchanged, {}, {}},
                    QuitCase{"TitleAfterReset", true, reachTitleAfterReset, Expect::Fresh, {}, {}},
                    QuitCase{"LevelSelect", true, reachLevelSelect, Expect::Unchanged, {}, {}},
                    QuitCase{"HelpFromLevelSelect", true, reachHelpFromSelect, Expect::Unchanged, {}, {}},
                    QuitCase{
                        "LevelInPlay", true, reachLevelAfterSlide, Expect::LevelStored, afterRow1Right, {{0, 1, 3}}},
                    QuitCase{"HelpFromLevel", true, reachHelpFromLevel, Expect::LevelStored, level1Start, {}},
                    QuitCase{"Victory", true, reachVictory, Expect::LevelSolved, level1Solved, {{2, 0, 1}}}),
    [](const testing::TestParamInfo<QuitCase>& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------
// The window on real screens with a window manager: its size, scaling, resizing,
// full screen, the settings kept between runs, and the command line.

namespace {

const unsigned char backdrop[3] = {0x1b, 0x20, 0x4c};

// The window's size, from a screenshot of it.
std::pair<int, int> windowSize(Game& g) {
    Pixels shot = g.screenshot();
    return {shot.width, shot.height};
}

// Waits until the window has the size and its picture fills it (the game has drawn
// a frame at that size).
bool waitWindowSize(Game& g, int width, int height) {
    auto start = std::chrono::steady_clock::now();
    while (secondsSince(start) < screenWait) {
        Pixels shot = g.screenshot();
        if (shot.width == width && shot.height == height) {
            const unsigned char* corner = &shot.rgba[(static_cast<size_t>(height) * width - 1) * 4];
            if (corner[0] != 255 || corner[1] != 255 || corner[2] != 255) return true;
        }
        sleepSeconds(0.1);
    }
    auto [w, h] = windowSize(g);
    ADD_FAILURE() << "the window is " << w << "x" << h << ", not " << width << "x" << height;
    return false;
}

// Pixels outside `box` not in the backdrop's colour.
int wrongMarginPixels(const Pixels& shot, const Letterbox& box) {
    int wrong = 0;
    for (int y = 0; y < shot.height; ++y)
        for (int x = 0; x < shot.width; ++x) {
            if (x >= box.x && x < box.x + box.width && y >= box.y && y < box.y + box.height) continue;
            const unsigned char* px = &shot.rgba[(static_cast<size_t>(y) * shot.width + x) * 4];
            wrong += !std::equal(px, px + 3, backdrop);
        }
    return wrong;
}

bool printedLevelSelect(Game& g) {
    auto start = std::chrono::steady_clock::now();
    while (secondsSince(start) < screenWait) {
        if (g.out().find("-1") != std::string::npos) return true;
        sleepSeconds(0.05);
    }
    return false;
}

std::string settingsOf(const Sandbox& box) { return readText(box.file("varnok.ini")); }

// The title at a scale that is not whole, where averaging the window's pixels back
// to logical ones blurs edges: the mean difference from the picture stays small.
bool waitTitleAtAnyScale(Game& g) {
    const Pixels& title = picture("gfx/mainmenu.png");
    return g.waitForScreen(
        [&](const Pixels& s) {
            long total = 0;
            for (size_t i = 0; i < s.rgba.size(); ++i)
                if (i % 4 != 3) total += std::abs(s.rgba[i] - title.rgba[i]);
            return static_cast<double>(total) / (320 * 480 * 3) < 6;
        },
        screenWait, "title");
}

}  // namespace

// The size a first run opens at, on displays from a small panel to 4K.
TEST(Window, OpensAtASizeThatSuitsTheDisplay) {
    const struct {
        int screenW, screenH, windowW, windowH;
    } cases[] = {
        {1920, 1080, 480, 720},    // 1.5x: 85% of 1080 is 918
        {3840, 2160, 1120, 1680},  // 3.5x
        {800, 480, 272, 408},      // below 1x, so the bottom buttons are on the panel
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.screenW) + "x" + std::to_string(c.screenH));
        Sandbox box;
        PrivateScreen screen(c.screenW, c.screenH);
        Game game(box, {}, true, {});
        EXPECT_TRUE(waitWindowSize(game, c.windowW, c.windowH));
        game.setView({0, 0, c.windowW, c.windowH});
        EXPECT_TRUE(waitTitleAtAnyScale(game));
        game.keepScreenshot(game.screenshot(), "title-" + std::to_string(c.screenW));
        expectCleanExit(game);
    }
}

// At scales 2 and 3 the window is that many times 320x480 and a whole solve of
// level 1 by clicks at the window's own pixels works as at scale 1.
class ScaledSolve : public testing::TestWithParam<int> {};

TEST_P(ScaledSolve, SolvesLevelOne) {
    const int k = GetParam();
    Sandbox box;
    PrivateScreen screen(3840, 2160);
    Game game(box, {}, true, {"--scale", std::to_string(k)});
    ASSERT_TRUE(waitWindowSize(game, 320 * k, 480 * k));
    game.setView({0, 0, 320 * k, 480 * k});
    ASSERT_TRUE(waitTitle(game));
    ASSERT_TRUE(enterLevel1(game, level1Start));
    if (const char* docs = std::getenv("VARNOK_SCREENSHOT_DIR"))
        encodePng(std::string(docs) + "/level-" + std::to_string(k) + "x.png", game.screenshot());
    slideColumn2Down(game);
    ASSERT_TRUE(
        game.waitForScreen([&](const Pixels& s) { return onVictory(s, game.pointer()); }, screenWait, "victory"));
    game.click(at::back.x, at::back.y);
    ASSERT_TRUE(
        game.waitForScreen([&](const Pixels& s) { return levelIconShows(s, game.pointer(), 0, LevelShown::Solved); },
                           screenWait, "level-cleared"));
    expectCleanExit(game);
    EXPECT_EQ(decoded(box.save()).slots[0].cleared, 1);
    std::string size = "width=" + std::to_string(320 * k) + "\nheight=" + std::to_string(480 * k) + "\n";
    EXPECT_NE(settingsOf(box).find(size), std::string::npos) << settingsOf(box);
}

INSTANTIATE_TEST_SUITE_P(Scales, ScaledSolve, testing::Values(2, 3),
                         [](const testing::TestParamInfo<int>& info) { return std::to_string(info.param) + "x"; });

// Resized by the window manager, the game draws into the new size with backdrop
// margins, and a click at the button's new place reaches it.
TEST(Window, AResizedWindowKeepsPictureAndClicksTogether) {
    Sandbox box;
    PrivateScreen screen(1920, 1080);
    Game game(box);
    ASSERT_TRUE(waitTitle(game));
    runProgram({"xdotool", "windowsize", std::to_string(game.window()), "800", "600"});
    ASSERT_TRUE(waitWindowSize(game, 800, 600));
    const Letterbox view{200, 0, 400, 600};  // 1.25x, centred
    game.setView(view);
    ASSERT_TRUE(waitTitleAtAnyScale(game));
    Pixels shot = game.screenshot();
    EXPECT_EQ(wrongMarginPixels(shot, view), 0);
    game.click(at::titlePlay.x, at::titlePlay.y);
    EXPECT_TRUE(printedLevelSelect(game)) << "the click at the play button's new place was lost";
    expectCleanExit(game);
    EXPECT_NE(settingsOf(box).find("width=800\nheight=600\n"), std::string::npos) << settingsOf(box);
}

// F11 covers the screen and F11 again gives the window back, as Alt+Enter does; the
// choice is kept.
TEST(Window, FullScreenTogglesAndIsKeptAcrossRuns) {
    Sandbox box;
    PrivateScreen screen(1920, 1080);
    {
        Game game(box, {}, true, {});
        ASSERT_TRUE(waitWindowSize(game, 480, 720));
        game.setView({0, 0, 480, 720});
        ASSERT_TRUE(waitTitle(game));
        game.moveTo(160, 100);
        runProgram({"xdotool", "key", "F11"});
        ASSERT_TRUE(waitWindowSize(game, 1920, 1080));
        const Letterbox full{600, 0, 720, 1080};
        game.setView(full);
        ASSERT_TRUE(waitTitle(game));
        EXPECT_EQ(wrongMarginPixels(game.screenshot(), full), 0);
        EXPECT_NE(settingsOf(box).find("fullscreen=1\n"), std::string::npos) << "kept at once: " << settingsOf(box);
        runProgram({"xdotool", "key", "F11"});
        ASSERT_TRUE(waitWindowSize(game, 480, 720));
        game.setView({0, 0, 480, 720});
        ASSERT_TRUE(waitTitle(game));
        // Alt+Enter belongs to the window: with the keyboard's focus on the play button,
        // the title does not take it for the Enter that it takes alone.
        game.keys({"Tab"});
        runProgram({"xdotool", "key", "alt+Return"});
        ASSERT_TRUE(waitWindowSize(game, 1920, 1080));
        sleepSeconds(0.5);
        EXPECT_EQ(game.out().find("-1"), std::string::npos) << "the title took Alt+Enter: " << game.out();
        game.keys({"Return"});
        EXPECT_TRUE(printedLevelSelect(game)) << "Enter on the focused play button";
        expectCleanExit(game);
    }
    EXPECT_NE(settingsOf(box).find("fullscreen=1\nwidth=480\nheight=720\n"), std::string::npos) << settingsOf(box);
    Game again(box, {}, true, {});
    EXPECT_TRUE(waitWindowSize(again, 1920, 1080)) << "full screen again after a restart";
    again.setView({600, 0, 720, 1080});
    EXPECT_TRUE(waitTitle(again));
    expectCleanExit(again);
}

// Where no window manager runs, full screen is refused with one line however it is
// asked for (F11, the option, the settings file), the game plays on in its window,
// and the settings file says windowed afterwards.
TEST(Window, FullScreenWithoutAWindowManagerIsRefusedWithOneLine) {
    const std::string noManager = "no window manager runs to make the window cover the screen";
    const struct {
        const char* name;
        std::vector<std::string> args;
        std::string settings;
        bool pressF11;
        std::string said;
    } rows[] = {
        {"F11",
         {"--scale", "1"},
         "",
         true,
         "varnok: cannot switch full screen: " + noManager + "; the window stays as it is\n"},
        {"option",
         {"--fullscreen"},
         "",
         false,
         "varnok: cannot start in full screen: " + noManager + "; the game opens in a window\n"},
        {"settings file",
         {},
         "fullscreen=1\n",
         false,
         "varnok: cannot start in full screen: " + noManager + "; the game opens in a window\n"},
    };
    PrivateScreen screen(1024, 768, false);
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        Sandbox box;
        if (!row.settings.empty()) writeFile(box.file("varnok.ini"), Bytes(row.settings.begin(), row.settings.end()));
        Game game(box, {}, true, row.args);
        ASSERT_TRUE(waitWindowSize(game, 320, 480)) << "a window of the default size";
        ASSERT_TRUE(waitTitle(game));
        if (row.pressF11) {
            game.keys({"F11"});
            sleepSeconds(1);
            ASSERT_TRUE(waitWindowSize(game, 320, 480));
        }
        game.click(at::titlePlay.x, at::titlePlay.y);
        EXPECT_TRUE(waitLevelSelect(game)) << "the game plays on";
        expectCleanExit(game);
        EXPECT_EQ(game.err(), row.said);
        EXPECT_NE(settingsOf(box).find("fullscreen=0\n"), std::string::npos) << settingsOf(box);
    }
}

// A damaged settings file: one note per fault on standard error, the defaults, a
// game that plays on, and the game's own file on disk after it. One the game cannot
// read is left as it was.
struct SettingsCase {
    const char* name;
    std::function<void(const Sandbox&)> make;
    std::vector<std::string> notes;  // the start of each line on standard error
    bool replaced;                   // the file is the game's own after the run
};

// What kind of thing a path is, and how large.
std::string kindAndSize(const std::string& path) {
    struct stat st {};
    if (lstat(path.c_str(), &st) != 0) return "missing";
    return std::to_string(st.st_mode & S_IFMT) + " " + (S_ISREG(st.st_mode) ? std::to_string(st.st_size) : "");
}

class DamagedSettings : public testing::TestWithParam<SettingsCase> {};

TEST_P(DamagedSettings, AreNotedAndTheDefaultsUsed) {
    const SettingsCase& c = GetParam();
    Sandbox box;
    PrivateScreen screen(1920, 1080);
    c.make(box);
    const std::string before = kindAndSize(box.file("varnok.ini"));
    Game game(box, {}, true, {});
    ASSERT_TRUE(waitWindowSize(game, 480, 720)) << "the default size";
    game.setView({0, 0, 480, 720});
    ASSERT_TRUE(waitTitle(game));
    game.click(at::titlePlay.x, at::titlePlay.y);
    EXPECT_TRUE(printedLevelSelect(game)) << "the game plays on";
    expectCleanExit(game);
    std::vector<std::string> errLines = lines(game.err());
    ASSERT_EQ(errLines.size(), c.notes.size()) << game.err();
    for (size_t k = 0; k < errLines.size(); ++k) EXPECT_EQ(errLines[k].rfind(c.notes[k], 0), 0u) << errLines[k];
    if (c.replaced)
        EXPECT_EQ(settingsOf(box).substr(settingsOf(box).find("fullscreen")), "fullscreen=0\nwidth=480\nheight=720\n");
    else EXPECT_EQ(kindAndSize(box.file("varnok.ini")), before);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DamagedSettings,
    testing::Values(
        SettingsCase{"Garbage",
                     [](const Sandbox& b) {
                         writeFile(b.file("varnok.ini"), Bytes{0x89, 'P', 'N', 'G', 0, 1});
                     },
                     {"varnok: settings file \"varnok.ini\", line 1: not a \"key=value\" line"},
                     true},
        SettingsCase{"BadValues",
                     [](const Sandbox& b) {
                         std::string t = "fullscreen=maybe\nwidth=abc\nheight=720\nzoom=2\n";
                         writeFile(b.file("varnok.ini"), Bytes(t.begin(), t.end()));
                     },
                     {"varnok: settings file \"varnok.ini\", line 1: fullscreen is 0 or 1",
                      "varnok: settings file \"varnok.ini\", line 2: width is a whole number",
                      "varnok: settings file \"varnok.ini\", line 4: unknown setting \"zoom\"",
                      "varnok: settings file \"varnok.ini\", faults not shown: 1"},
                     true},
        SettingsCase{"TenThousandFaults",
                     [](const Sandbox& b) {
                         std::string t;
                         for (int k = 0; k < 10000; ++k) t += "z\n";
                         writeFile(b.file("varnok.ini"), Bytes(t.begin(), t.end()));
                     },
                     {"varnok: settings file \"varnok.ini\", line 1: not a \"key=value\" line",
                      "varnok: settings file \"varnok.ini\", line 2: not a \"key=value\" line",
                      "varnok: settings file \"varnok.ini\", line 3: not a \"key=value\" line",
                      "varnok: settings file \"varnok.ini\", faults not shown: 9997"},
                     true},
        SettingsCase{
            "Huge",
            [](const Sandbox& b) { writeFile(b.file("varnok.ini"), Bytes(100000, '#')); },
            {"varnok: cannot read settings file \"varnok.ini\": it is larger than 64 KiB; the defaults are used "
             "and it is left as it is"},
            false},
        SettingsCase{
            "AFolder",
            [](const Sandbox& b) { fs::create_directory(b.file("varnok.ini")); },
            {"varnok: cannot read settings file \"varnok.ini\": it is a folder; the defaults are used and it is "
             "left as it is"},
            false},
        SettingsCase{
            "NamedPipe",
            [](const Sandbox& b) { ASSERT_EQ(mkfifo(b.file("varnok.ini").c_str(), 0644), 0); },
            {"varnok: cannot read settings file \"varnok.ini\": it is not a regular file; the defaults are used "
             "and it is left as it is"},
            false}),
    [](const testing::TestParamInfo<SettingsCase>& info) { return std::string(info.param.name); });

// --help and --version answer and end at once; a wrong option says what and how.
TEST(CommandLine, HelpVersionAndWrongOptions) {
    const struct {
        std::vector<std::string> args;
        int status;
        const char* out;  // the start of standard output
        const char* err;  // the start of standard error
    } cases[] = {
        {{"--help"}, 0, "Usage: varnok [--scale N] [--windowed | --fullscreen] [--renderer gl|software]\n", ""},
        {{"--version"}, 0, "varnok " VARNOK_VERSION "\n", ""},
        {{"--scale", "9"},
         2,
         "",
         "varnok: --scale takes a number from 1 to 6 in steps of 0.5, not \"9\"\nUsage: varnok"},
        {{"--bogus"}, 2, "", "varnok: unknown option \"--bogus\"\nUsage: varnok"},
        // A mistyped puzzle ID or date: that one line alone, no window, nothing saved.
        {{"--puzzle", "5x7-M"},
         2,
         "",
         "varnok: puzzle ID \"5x7-M\" is malformed (want COLUMNSxROWS-E|M|H-SEED, e.g. 5x7-M-8231)\n"},
        {{"--puzzle", "7x7-E-12"},
         2,
         "",
         "varnok: puzzle ID \"7x7-E-12\" has no such size (sizes: 3x3 3x4 4x4 4x5 4x6 5x7 6x9)\n"},
        {{"--puzzle=3x3-H-100000"}, 2, "", "varnok: puzzle ID \"3x3-H-100000\" has a seed above 99999\n"},
        {{"--daily", "2026-13-01"}, 2, "", "varnok: date \"2026-13-01\" is not a day of the calendar from 1970 on\n"},
        {{"--daily", "13/12/2026"},
         2,
         "",
         "varnok: date \"13/12/2026\" is malformed (want YYYY-MM-DD, e.g. 2026-12-13)\n"},
        // No letter stands for a dash.
        {{"--puzzle", "3x3MMM5"},
         2,
         "",
         "varnok: puzzle ID \"3x3MMM5\" is malformed (want COLUMNSxROWS-E|M|H-SEED, e.g. 5x7-M-8231)\n"},
        {{"--daily", "2026M12M13"},
         2,
         "",
         "varnok: date \"2026M12M13\" is malformed (want YYYY-MM-DD, e.g. 2026-12-13)\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args[0]);
        Sandbox box;
        Game game(box, {}, false, c.args);
        std::optional<int> st = game.waitExit(20);
        ASSERT_TRUE(st.has_value());
        EXPECT_TRUE(WIFEXITED(*st) && WEXITSTATUS(*st) == c.status) << "wait status " << *st;
        EXPECT_EQ(game.out().rfind(c.out, 0), 0u) << game.out();
        EXPECT_EQ(game.err().rfind(c.err, 0), 0u) << game.err();
        if (c.args[0].starts_with("--puzzle") || c.args[0].starts_with("--daily")) {
            EXPECT_EQ(game.err(), c.err);
        }
        if (std::string(c.out).empty()) {
            EXPECT_EQ(game.out(), "");
        }
        EXPECT_FALSE(box.hasSave());
        EXPECT_FALSE(fs::exists(box.file("varnok.ini")));
    }
    // --help names every file the game keeps.
    Sandbox box;
    Game game(box, {}, false, {"--help"});
    ASSERT_TRUE(game.waitExit(20).has_value());
    for (const char* file : {"varnok.dat", "varnok.scores", "varnok.fresh", "varnok.ini", "varnok.lock", ".damaged"})
        EXPECT_NE(game.out().find(file), std::string::npos) << file;
}

TEST(Keyboard, LevelOneSolvedFromTheTitleWithKeysAloneAndEscapeCloses) {
    Sandbox box;
    Game game(box);
    ASSERT_TRUE(waitTitle(game));
    game.keys({"Return"});  // Levels has the focus
    ASSERT_TRUE(waitLevelSelect(game));
    game.keys({"Return"});  // and so does level 1
    ASSERT_TRUE(waitBoard(game, level1Start, "level-1-by-keys"));
    sleepSeconds(0.3);
    // The first arrow shows the tile cursor at the top-left cell; two more take it to
    // column 2, whose slide down solves the level.
    game.keys({"Right", "Right", "Right", "shift+Down"});
    ASSERT_TRUE(game.waitForScreen([&](const Pixels& s) { return onVictory(s, game.pointer()); }, screenWait,
                                   "victory-by-keys"));
    game.keys({"Escape"});  // back from the victory
    // The screens are compared with their pictures without the focus ring, which the
    // mouse hides; it stays off the buttons.
    sleepSeconds(0.5);
    game.moveTo(300, 100);
    ASSERT_TRUE(game.waitForScreen(
        [&](const Pixels& s) {
            return onLevelSelect(s, game.pointer()) && levelIconShows(s, game.pointer(), 0, LevelShown::Solved);
        },
        screenWait, "level-select-after-keys"));
    game.keys({"Escape"});
    sleepSeconds(0.5);
    game.moveTo(300, 100);
    ASSERT_TRUE(waitTitle(game));
    const Bytes stored = box.save();
    game.keys({"Escape"});
    std::optional<int> st = game.waitExit(10);
    ASSERT_TRUE(st.has_value()) << "Escape on the title closes the game";
    EXPECT_TRUE(WIFEXITED(*st) && WEXITSTATUS(*st) == 0) << "wait status " << *st << "; stderr:\n" << game.err();
    EXPECT_EQ(sanitizerReport(game.err()), "");
    EXPECT_EQ(game.out(),
              "-1"
              "curr:\n_F_MOM_R_\ngoal:\n_F_MOM_R_\n"
              "0")
        << "no drag, so no angle";
    EXPECT_EQ(box.save(), stored) << "closing from the title stores nothing new";
    SavedRecord r = decoded(stored);
    EXPECT_EQ(r.slots[0].cleared, 1);
    EXPECT_EQ(r.histories[0], (std::vector<SavedMove>{{2, 0, 1}})) << "the move a drag on cell (2, 0) would record";
}

// ---------------------------------------------------------------------------
// A save folder as a hostile environment leaves it: each case says what the game
// printed, what it left on disk, and that it played on and ended with status 0.

namespace {

// The folder's entries other than the harness's own (logs, screenshots) and the links
// to the game's data: name, kind, size and time of change.
std::map<std::string, std::string> folderState(const Sandbox& box) {
    std::map<std::string, std::string> state;
    for (const auto& entry : fs::directory_iterator(box.path())) {
        std::string name = entry.path().filename().string();
        if (name.ends_with(".log") || name == "screen.png" || name == "gfx" || name == "sfx") continue;
        struct stat st {};
        lstat(entry.path().c_str(), &st);
        state[name] = std::to_string(st.st_mode) + " " + std::to_string(st.st_size) + " " +
                      std::to_string(st.st_mtim.tv_sec) + "." + std::to_string(st.st_mtim.tv_nsec);
    }
    return state;
}

// Whether a game without the right to ignore permissions is refused `path` (as a
// player's game is; root keeps that right unless it can give it up).
bool refusedToTheGame(const std::string& path) {
    pid_t child = fork();
    if (child == 0) {
        dropPermissionOverride();
        execlp("sh", "sh", "-c", "exec 3<\"$0\"", path.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    int st = 0;
    waitpid(child, &st, 0);
    return WIFEXITED(st) && WEXITSTATUS(st) != 0 && WEXITSTATUS(st) != 127;
}

std::string cannotLock(const std::string& why) {
    return "varnok: cannot take the lock \"<folder>/varnok.lock\": " + why +
           "; this run saves nothing, so that no other game's progress can be overwritten\n";
}

// Nothing of the game's own is written in a run without its lock.
void expectNothingSaved(const Sandbox& b) {
    EXPECT_FALSE(b.hasSave());
    EXPECT_FALSE(fs::exists(b.file("varnok.ini")));
    EXPECT_FALSE(fs::exists(b.file("varnok.scores")));
}

Bytes textBytes(const std::string& text) { return Bytes(text.begin(), text.end()); }

const std::string damagedScores =
    "varnok scores 1\nlast 2\nlevel 2 best 7 unhelped 7\nlevel 3 best \xff\x01\nlevel 99 best 4\n";

std::string cannotReadScores(const std::string& why) {
    return "varnok: cannot read the scores file \"varnok.scores\": " + why +
           "; no scores are shown and it is left as it is\n";
}

std::string cannotRead(const std::string& why) {
    return "varnok: cannot read the save file \"varnok.dat\": " + why +
           "; this run saves nothing, so that file stays as it is\n";
}

SavedRecord levelTwoCleared() {
    SavedRecord r = newRecord();
    r.slots[1].cleared = 1;
    return r;
}

// Level 1 left after one slide to the right, level 2 kept cleared.
void expectPlayedRecord(const Bytes& bytes, bool levelTwoKept) {
    SavedRecord r = decoded(bytes);
    EXPECT_EQ(r.slots[0].startFresh, 0);
    EXPECT_EQ(slotRows(r, 0), afterRow1Right);
    EXPECT_EQ(r.histories[0], (std::vector<SavedMove>{{0, 1, 3}}));
    EXPECT_EQ(r.slots[1].cleared, levelTwoKept ? 1 : 0);
}

struct HostileCase {
    const char* name;
    std::function<void(const Sandbox&)> prepare;
    std::string said;  // standard error, whole
    bool shown;        // in a message box as well
    std::function<void(const Sandbox&)> leftOnDisk;
};

class HostileSaveFolder : public testing::TestWithParam<HostileCase> {};

}  // namespace

TEST_P(HostileSaveFolder, TheGameSaysWhatItMeansLeavesWhatIsNotItsOwnAndPlaysOn) {
    const HostileCase& c = GetParam();
    Sandbox box;
    c.prepare(box);
    const std::string name = c.name;
    if ((name == "Unreadable" && !refusedToTheGame(box.saveFile())) ||
        (name == "LockWithoutPermission" && !refusedToTheGame(box.file("varnok.lock"))))
        GTEST_SKIP() << "this test runs where no file can be made unreadable to the game";
    // The lock is taken before the window opens.
    const bool lockRow = name.starts_with("Lock");
    Game game(box, {}, !lockRow);
    if (c.shown) {
        ASSERT_TRUE(dismissMessageBox()) << "no message box; stderr:\n" << game.err();
    }
    if (lockRow) game.waitForWindow();
    ASSERT_TRUE(waitTitle(game));
    EXPECT_TRUE(messageBoxes().empty());
    ASSERT_TRUE(enterLevel1(game, level1Start));
    slideRow1Right(game);
    ASSERT_TRUE(waitBoard(game, afterRow1Right, "slide"));
    game.click(at::back.x, at::back.y);
    ASSERT_TRUE(waitLevelSelect(game));
    expectCleanExit(game);
    std::string said = c.said;
    if (size_t at = said.find("<folder>"); at != std::string::npos)
        said.replace(at, 8, fs::canonical(box.path()).string());
    EXPECT_EQ(game.err(), said);
    c.leftOnDisk(box);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, HostileSaveFolder,
    testing::Values(
        HostileCase{"Unreadable",
                    [](const Sandbox& b) {
                        writeFile(b.saveFile(), encodeSave(levelTwoCleared()));
                        fs::permissions(b.saveFile(), fs::perms::none);
                    },
                    cannotRead("Permission denied"), true,
                    [](const Sandbox& b) {
                        EXPECT_EQ(fs::status(b.saveFile()).permissions(), fs::perms::none);
                        EXPECT_EQ(b.save(), encodeSave(levelTwoCleared()));
                    }},
        HostileCase{"Folder",
                    [](const Sandbox& b) {
                        fs::create_directory(b.saveFile());
                        writeFile(b.saveFile() + "/inside", {1, 2});
                    },
                    cannotRead("it is a folder"), true,
                    [](const Sandbox& b) {
                        EXPECT_EQ(readFile(b.saveFile() + "/inside"), (Bytes{1, 2}));
                    }},
        HostileCase{"NamedPipe", [](const Sandbox& b) { ASSERT_EQ(mkfifo(b.saveFile().c_str(), 0644), 0); },
                    cannotRead("it is not a regular file"), true,
                    [](const Sandbox& b) { EXPECT_TRUE(fs::is_fifo(b.saveFile())); }},
        HostileCase{"EndlessDevice", [](const Sandbox& b) { fs::create_symlink("/dev/zero", b.saveFile()); },
                    cannotRead("it is not a regular file"), true,
                    [](const Sandbox& b) { EXPECT_EQ(fs::read_symlink(b.saveFile()), "/dev/zero"); }},
        HostileCase{"HugeSparseFile",
                    [](const Sandbox& b) {
                        writeFile(b.saveFile(), encodeSave(newRecord()));
                        fs::resize_file(b.saveFile(), 2ull << 30);
                    },
                    cannotRead("it is larger than 64 MB"), true,
                    [](const Sandbox& b) { EXPECT_EQ(fs::file_size(b.saveFile()), 2ull << 30); }},
        HostileCase{"LinkedSave",
                    [](const Sandbox& b) {
                        fs::create_directory(b.file("synced"));
                        writeFile(b.file("synced/varnok.dat"), encodeSave(levelTwoCleared()));
                        fs::create_symlink("synced/varnok.dat", b.saveFile());
                    },
                    "", false,
                    [](const Sandbox& b) {
                        EXPECT_EQ(fs::read_symlink(b.saveFile()), "synced/varnok.dat") << "the link keeps working";
                        expectPlayedRecord(readFile(b.file("synced/varnok.dat")), true);
                    }},
        HostileCase{"LinkedTemporaryName",
                    [](const Sandbox& b) {
                        writeFile(b.file("unrelated"), {'k', 'e', 'e', 'p'});
                        fs::create_symlink("unrelated", b.file("varnok.dat.tmp"));
                    },
                    "", false,
                    [](const Sandbox& b) {
                        EXPECT_EQ(readFile(b.file("unrelated")), (Bytes{'k', 'e', 'e', 'p'}));
                        EXPECT_TRUE(fs::is_symlink(b.file("varnok.dat.tmp")));
                        expectPlayedRecord(b.save(), false);
                    }},
        HostileCase{"DanglingTemporaryName",
                    [](const Sandbox& b) {
                        fs::create_directory(b.file("outside"));
                        fs::create_symlink("outside/made", b.file("varnok.dat.tmp"));
                    },
                    "", false,
                    [](const Sandbox& b) {
                        EXPECT_FALSE(fs::exists(b.file("outside/made")));
                        expectPlayedRecord(b.save(), false);
                    }},
        HostileCase{"StaleTemporaries",
                    [](const Sandbox& b) {
                        writeFile(b.file("varnok.dat.tmp"), {1});
                        writeFile(b.file("varnok.dat.tmp-99999-7"), {2});
                    },
                    "", false,
                    [](const Sandbox& b) {
                        EXPECT_FALSE(fs::exists(b.file("varnok.dat.tmp")));
                        EXPECT_FALSE(fs::exists(b.file("varnok.dat.tmp-99999-7")));
                        expectPlayedRecord(b.save(), false);
                    }},
        HostileCase{"DamagedSave",
                    [](const Sandbox& b) {
                        Bytes bytes = encodeSave(levelTwoCleared());
                        bytes.resize(20000);
                        writeFile(b.saveFile(), bytes);
                    },
                    "varnok: save file \"varnok.dat\" was damaged; started fresh: the whole record (the file is too "
                    "short); the original will be kept as \"varnok.dat.damaged\"\n",
                    false,
                    [](const Sandbox& b) {
                        Bytes original = encodeSave(levelTwoCleared());
                        original.resize(20000);
                        EXPECT_EQ(readFile(b.file("varnok.dat.damaged")), original);
                        expectPlayedRecord(b.save(), false);
                    }},
        HostileCase{"LockIsAFolder", [](const Sandbox& b) { fs::create_directory(b.file("varnok.lock")); },
                    cannotLock("it is a folder"), true,
                    [](const Sandbox& b) {
                        EXPECT_TRUE(fs::is_directory(b.file("varnok.lock")));
                        expectNothingSaved(b);
                    }},
        HostileCase{"LockIsANamedPipe",
                    [](const Sandbox& b) { ASSERT_EQ(mkfifo(b.file("varnok.lock").c_str(), 0644), 0); },
                    cannotLock("it is not a regular file"), true,
                    [](const Sandbox& b) {
                        EXPECT_TRUE(fs::is_fifo(b.file("varnok.lock")));
                        expectNothingSaved(b);
                    }},
        HostileCase{"LockIsADanglingLink",
                    [](const Sandbox& b) { fs::create_symlink("elsewhere/lock", b.file("varnok.lock")); },
                    cannotLock("it is a link"), true,
                    [](const Sandbox& b) {
                        EXPECT_EQ(fs::read_symlink(b.file("varnok.lock")), "elsewhere/lock");
                        EXPECT_FALSE(fs::exists(b.file("elsewhere")));
                        expectNothingSaved(b);
                    }},
        HostileCase{"LockWithoutPermission",
                    [](const Sandbox& b) {
                        writeFile(b.file("varnok.lock"), {});
                        fs::permissions(b.file("varnok.lock"), fs::perms::none);
                    },
                    cannotLock("Permission denied"), true,
                    [](const Sandbox& b) {
                        EXPECT_EQ(fs::status(b.file("varnok.lock")).permissions(), fs::perms::none);
                        expectNothingSaved(b);
                    }},
        // The fresh-puzzle file beside it: said, left as it is, and level 1 plays on.
        HostileCase{"FreshFileDamaged",
                    [](const Sandbox& b) {
                        writeFile(b.file("varnok.fresh"),
                                  {'v', 'a', 'r', 'n', 'o', 'k', ' ', 'f',  'r', 'e', 's', 'h', ' ', 'p', 'u',
                                   'z', 'z', 'l', 'e', 's', ' ', '1', '\n', 'b', 'e', 's', 't', ' ', '?', '\n'});
                    },
                    "varnok: fresh-puzzle file \"varnok.fresh\" was damaged: 1 line that did not read was left out; "
                    "the original will be kept as \"varnok.fresh.damaged\"\n",
                    false,
                    [](const Sandbox& b) {
                        EXPECT_EQ(readText(b.file("varnok.fresh")), "varnok fresh puzzles 1\nbest ?\n");
                        EXPECT_FALSE(fs::exists(b.file("varnok.fresh.damaged"))) << "kept once it is first replaced";
                        expectPlayedRecord(b.save(), false);
                    }},
        HostileCase{"FreshFileNotOurs",
                    [](const Sandbox& b) {
                        writeFile(b.file("varnok.fresh"), {0, 1, 2});
                    },
                    "varnok: fresh-puzzle file \"varnok.fresh\" was damaged: its first line is not \"varnok fresh "
                    "puzzles\" and a version, so nothing in it was taken; the original will be kept as "
                    "\"varnok.fresh.damaged\"\n",
                    false,
                    [](const Sandbox& b) {
                        EXPECT_EQ(readFile(b.file("varnok.fresh")), (Bytes{0, 1, 2}));
                        expectPlayedRecord(b.save(), false);
                    }},
        HostileCase{"FreshFileFolder", [](const Sandbox& b) { fs::create_directory(b.file("varnok.fresh")); },
                    "varnok: cannot read the fresh-puzzle file \"varnok.fresh\": it is a folder; this run keeps no "
                    "fresh puzzles in it, so that file stays as it is\n",
                    false,
                    [](const Sandbox& b) {
                        EXPECT_TRUE(fs::is_directory(b.file("varnok.fresh")));
                        expectPlayedRecord(b.save(), false);
                    }},
        HostileCase{"ScoresFolder",
                    [](const Sandbox& b) {
                        fs::create_directory(b.file("varnok.scores"));
                        writeFile(b.file("varnok.scores/inside"), {1, 2});
                    },
                    cannotReadScores("it is a folder"), false,
                    [](const Sandbox& b) {
                        EXPECT_EQ(readFile(b.file("varnok.scores/inside")), (Bytes{1, 2}));
                        expectPlayedRecord(b.save(), false);
                    }},
        HostileCase{"HugeScoresFile",
                    [](const Sandbox& b) {
                        writeFile(b.file("varnok.scores"), textBytes("varnok scores 1\nlast 2\n"));
                        fs::resize_file(b.file("varnok.scores"), 1ull << 30);
                    },
                    cannotReadScores("it is larger than 64 KiB"), false,
                    [](const Sandbox& b) {
                        EXPECT_EQ(fs::file_size(b.file("varnok.scores")), 1ull << 30);
                        expectPlayedRecord(b.save(), false);
                    }},
        HostileCase{"ScoresOfNoKnownKind",
                    [](const Sandbox& b) {
                        writeFile(b.file("varnok.scores"), {0x89, 'P', 'N', 'G', 0, 0xff, '\n'});
                    },
                    cannotReadScores("it does not begin with \"varnok scores\" and a version"), false,
                    [](const Sandbox& b) {
                        EXPECT_EQ(readFile(b.file("varnok.scores")), (Bytes{0x89, 'P', 'N', 'G', 0, 0xff, '\n'}));
                        expectPlayedRecord(b.save(), false);
                    }},
        // The original is kept aside first, never through a link planted under its name.
        HostileCase{"DamagedScoresRecords",
                    [](const Sandbox& b) {
                        writeFile(b.file("varnok.scores"), textBytes(damagedScores));
                        writeFile(b.file("unrelated"), textBytes("keep"));
                        fs::create_symlink("unrelated", b.file("varnok.scores.damaged"));
                    },
                    "varnok: scores file \"varnok.scores\" was damaged (line 4: a damaged level record, and more); the "
                    "rest is kept, and the original as \"varnok.scores.damaged.2\"\n",
                    false,
                    [](const Sandbox& b) {
                        EXPECT_EQ(readFile(b.file("varnok.scores")),
                                  textBytes("varnok scores 1\nlast 1\nlevel 2 best 7 unhelped 7\n"))
                            << "the sound records kept, the level played last now level 1";
                        EXPECT_EQ(readText(b.file("varnok.scores.damaged.2")), damagedScores);
                        EXPECT_EQ(readText(b.file("unrelated")), "keep");
                        EXPECT_EQ(fs::read_symlink(b.file("varnok.scores.damaged")), "unrelated");
                        expectPlayedRecord(b.save(), false);
                    }},
        // A later game's version, records and fields are written back as they were.
        HostileCase{"ScoresOfALaterVersion",
                    [](const Sandbox& b) {
                        writeFile(b.file("varnok.scores"),
                                  textBytes("varnok scores 3\nmedal 2 gold\nlevel 2 best 7 time 31.5\n"));
                    },
                    "", false,
                    [](const Sandbox& b) {
                        EXPECT_EQ(readText(b.file("varnok.scores")),
                                  "varnok scores 3\nlast 1\nlevel 2 best 7 time 31.5\nmedal 2 gold\n");
                        EXPECT_FALSE(fs::exists(b.file("varnok.scores.damaged")));
                        expectPlayedRecord(b.save(), false);
                    }},
        HostileCase{"ReadOnlySave",
                    [](const Sandbox& b) {
                        writeFile(b.saveFile(), encodeSave(levelTwoCleared()));
                        fs::permissions(b.saveFile(), fs::perms::owner_read | fs::perms::group_read);
                    },
                    "", false,
                    [](const Sandbox& b) {
                        EXPECT_EQ(fs::status(b.saveFile()).permissions(),
                                  fs::perms::owner_read | fs::perms::group_read);
                        expectPlayedRecord(b.save(), true);
                    }}),
    [](const testing::TestParamInfo<HostileCase>& info) { return std::string(info.param.name); });

// A second game started on the same save folder says so and leaves; the first one
// plays on and keeps its progress.
TEST(TwoGames, TheSecondLeavesTheFolderToTheFirst) {
    Sandbox box;
    writeFile(box.saveFile(), encodeSave(levelTwoCleared()));
    Game first(box);
    ASSERT_TRUE(waitTitle(first));
    std::map<std::string, std::string> before = folderState(box);

    Game second(box, {}, false);
    ASSERT_TRUE(dismissMessageBox());
    std::optional<int> status = second.waitExit(20);
    ASSERT_TRUE(status.has_value()) << "the second game did not end";
    EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0) << "wait status " << *status;
    EXPECT_EQ(second.err(), "varnok: Varnok is already running with its save file in " +
                                fs::canonical(box.path()).string() +
                                "; this copy closes so that the two cannot overwrite each other's progress\n");
    EXPECT_EQ(second.out(), "");
    EXPECT_EQ(folderState(box), before) << "the second game touched the folder";

    ASSERT_TRUE(enterLevel1(first, level1Start));
    slideRow1Right(first);
    ASSERT_TRUE(waitBoard(first, afterRow1Right, "slide"));
    expectCleanExit(first);
    expectPlayedRecord(box.save(), true);
}

// Two save folders whose save files link to one file: the second game finds the
// lock beside that file taken, says so and leaves.
TEST(TwoGames, FoldersLinkedToOneSaveFileShareItsLock) {
    Sandbox first, second;
    fs::create_directory(first.file("synced"));
    writeFile(first.file("synced/varnok.dat"), encodeSave(levelTwoCleared()));
    fs::create_symlink("synced/varnok.dat", first.saveFile());
    fs::create_symlink(first.file("synced/varnok.dat"), second.saveFile());
    Game one(first);
    ASSERT_TRUE(waitTitle(one));

    Game two(second, {}, false);
    ASSERT_TRUE(dismissMessageBox());
    std::optional<int> status = two.waitExit(20);
    ASSERT_TRUE(status.has_value()) << "the second game did not end";
    EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0) << "wait status " << *status;
    EXPECT_EQ(two.err(), "varnok: Varnok is already running with its save file in " +
                             fs::canonical(first.file("synced")).string() +
                             "; this copy closes so that the two cannot overwrite each other's progress\n");

    ASSERT_TRUE(enterLevel1(one, level1Start));
    slideRow1Right(one);
    ASSERT_TRUE(waitBoard(one, afterRow1Right, "slide"));
    expectCleanExit(one);
    expectPlayedRecord(readFile(first.file("synced/varnok.dat")), true);
    EXPECT_EQ(fs::read_symlink(second.saveFile()), first.file("synced/varnok.dat"));
}

// In a shared folder (mode 1777) another user makes the save file's name a link to
// the player's notes while the game runs: the game says so, writes nothing through
// the link and plays on.
TEST(SharedFolder, ALinkAnotherUserPlantsIsNeverWrittenThrough) {
    Sandbox box;
    const std::string notes = box.file("home/notes.txt");
    fs::create_directory(box.file("home"));
    writeFile(notes, {'m', 'i', 'n', 'e'});
    fs::permissions(box.path(), fs::perms::all | fs::perms::sticky_bit);
    Game game(box);
    ASSERT_TRUE(waitTitle(game));
    pid_t other = fork();
    if (other == 0) {
        // Root runs the tests; the other user is nobody.
        if (setgid(65534) != 0 || setuid(65534) != 0) _exit(2);
        _exit(symlink(notes.c_str(), box.saveFile().c_str()) == 0 ? 0 : 1);
    }
    int st = 0;
    waitpid(other, &st, 0);
    ASSERT_TRUE(WIFEXITED(st) && WEXITSTATUS(st) == 0) << "the other user could not plant the link: " << st;
    ASSERT_TRUE(enterLevel1(game, level1Start));
    slideRow1Right(game);
    // The store a second after the slide fails, and says so over the board.
    ASSERT_TRUE(dismissMessageBox()) << "the failed store is not shown; stderr:\n" << game.err();
    ASSERT_TRUE(waitBoard(game, afterRow1Right, "slide"));
    game.click(at::back.x, at::back.y);
    ASSERT_TRUE(waitLevelSelect(game)) << "the game plays on";
    expectCleanExit(game);
    std::vector<std::string> said = lines(game.err());
    ASSERT_FALSE(said.empty());
    for (const std::string& line : said)
        EXPECT_EQ(line,
                  "varnok: cannot save progress to \"varnok.dat\": \"varnok.dat\" became a link while the game "
                  "ran; nothing more is written to it in this run, so that no other file is overwritten");
    EXPECT_EQ(readFile(notes), (Bytes{'m', 'i', 'n', 'e'}));
    EXPECT_EQ(fs::read_symlink(box.saveFile()), notes);
}

// However the game is stopped in a level, the slides made there are on disk: the
// stop signals of a terminal or a session store them like closing the window, a kill
// finds them already stored, and a standard output nobody reads stops nothing.
struct StopCase {
    const char* name;
    int signal;
    bool stdoutReaderGone;
    bool helpOpen = false;        // the help is open when the game is stopped
    bool standardClosed = false;  // started with standard input, output and error closed
};

class StoppedInALevel : public testing::TestWithParam<StopCase> {};

TEST_P(StoppedInALevel, KeepsTheSlides) {
    const StopCase& c = GetParam();
    Sandbox box;
    Game game(box, Launch{{}, true, {}, c.stdoutReaderGone, c.standardClosed});
    ASSERT_TRUE(waitTitle(game));
    if (c.standardClosed) {
        for (int fd = 0; fd <= 2; ++fd)
            EXPECT_EQ(fs::read_symlink("/proc/" + std::to_string(game.pid()) + "/fd/" + std::to_string(fd)),
                      "/dev/null");
    }
    ASSERT_TRUE(enterLevel1(game, level1Start));
    const Rows twice = {"_FM", "O_M", "_R_"};
    const std::vector<SavedMove> moves = {{0, 1, 3}, {0, 1, 3}};
    slideRow1Right(game);
    if (c.helpOpen) {
        // The first slide is stored as it comes to rest, the second a second later:
        // the help is open by then.
        slideRow1Right(game);
        game.click(at::help.x, at::help.y);
        ASSERT_TRUE(
            game.waitForScreen([&](const Pixels& s) { return onHelpPage(s, game.pointer(), 1); }, screenWait, "help"));
    } else {
        ASSERT_TRUE(waitBoard(game, afterRow1Right, "first-slide"));
        slideRow1Right(game);
        ASSERT_TRUE(waitBoard(game, twice, "second-slide"));
    }
    if (c.signal == SIGKILL) {
        // Stored within about a second of the last slide, without leaving the level.
        auto start = std::chrono::steady_clock::now();
        while (!(box.hasSave() && decoded(box.save()).histories[0] == moves) && secondsSince(start) < 10)
            sleepSeconds(0.1);
    }
    int st = game.terminate(15, c.signal);
    if (c.signal == SIGKILL) EXPECT_TRUE(WIFSIGNALED(st)) << "wait status " << st;
    else EXPECT_TRUE(WIFEXITED(st) && WEXITSTATUS(st) == 0) << "wait status " << st << "; stderr:\n" << game.err();
    EXPECT_EQ(game.err(), "");
    ASSERT_TRUE(box.hasSave());
    SavedRecord r = decoded(box.save());
    EXPECT_EQ(r.histories[0], moves);
    EXPECT_EQ(slotRows(r, 0), twice);
    EXPECT_EQ(r.slots[0].startFresh, 0);
}

INSTANTIATE_TEST_SUITE_P(Cases, StoppedInALevel,
                         testing::Values(StopCase{"Hangup", SIGHUP, false}, StopCase{"QuitSignal", SIGQUIT, false},
                                         StopCase{"Killed", SIGKILL, false},
                                         StopCase{"StdoutReaderGone", SIGTERM, true},
                                         StopCase{"KilledWithTheHelpOpen", SIGKILL, false, true},
                                         StopCase{"StandardDescriptorsClosed", SIGTERM, false, false, true}),
                         [](const testing::TestParamInfo<StopCase>& info) { return std::string(info.param.name); });

// A stop signal ends the game while a message box waits for the player, and the box
// goes with it.
TEST(StopSignals, EndTheGameWhileAMessageBoxWaits) {
    Sandbox box;
    fs::create_directory(box.saveFile());
    Game game(box);
    auto start = std::chrono::steady_clock::now();
    while (messageBoxes().empty() && secondsSince(start) < screenWait) sleepSeconds(0.05);
    ASSERT_FALSE(messageBoxes().empty()) << "no message box; stderr:\n" << game.err();
    int st = game.terminate(10, SIGTERM);
    EXPECT_TRUE(WIFEXITED(st) && WEXITSTATUS(st) == 0) << "wait status " << st;
    EXPECT_EQ(game.err(), cannotRead("it is a folder"));
    start = std::chrono::steady_clock::now();
    while (!messageBoxes().empty() && secondsSince(start) < 5) sleepSeconds(0.05);
    EXPECT_TRUE(messageBoxes().empty()) << "the box stayed";
    EXPECT_TRUE(fs::is_directory(box.saveFile()));
}

// The X server goes away a moment after a slide: the slide is stored, and the game
// ends with status 1 and the reason.
TEST(DisplayLost, TheLevelInPlayIsStoredAndTheGameEnds) {
    Sandbox box;
    PrivateScreen screen(1024, 768, false);
    Game game(box);
    ASSERT_TRUE(waitTitle(game));
    ASSERT_TRUE(enterLevel1(game, level1Start));
    slideRow1Right(game);
    ASSERT_TRUE(waitBoard(game, afterRow1Right, "slide"));
    screen.stopServer();
    std::optional<int> status = game.waitExit(20);
    ASSERT_TRUE(status.has_value()) << "the game did not end";
    EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 1) << "wait status " << *status;
    EXPECT_NE(game.err().find("varnok: the connection to the display was lost\n"), std::string::npos) << game.err();
    ASSERT_TRUE(box.hasSave());
    expectPlayedRecord(box.save(), false);
}

// Without a display the game stops at once with the reason; without a sound device it
// says in one line that it plays silently, and plays.
TEST(WithoutADevice, NoDisplayEndsTheGameWithItsReason) {
    Sandbox box;
    Game game(box,
              std::map<std::string, std::string>{{"DISPLAY", ""}, {"WAYLAND_DISPLAY", ""}, {"SDL_VIDEODRIVER", ""}},
              false);
    std::optional<int> status = game.waitExit(20);
    ASSERT_TRUE(status.has_value()) << "the game runs on without a display";
    EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 1) << "wait status " << *status;
    EXPECT_EQ(game.err(), "varnok: no display to open the window on: DISPLAY and WAYLAND_DISPLAY are not set\n");
    EXPECT_FALSE(box.hasSave());
}

TEST(WithoutADevice, NoSoundDeviceIsOneLineAndTheGamePlays) {
    Sandbox box;
    // OpenAL Soft's one backend is to write into a folder that is not there, and its
    // log would say so.
    std::string conf = box.file("openal.conf");
    std::ofstream(conf) << "[general]\ndrivers=wave\n[wave]\nfile=" << box.file("missing/sound.wav") << "\n";
    Game game(box, std::map<std::string, std::string>{{"ALSOFT_CONF", conf}, {"ALSOFT_DRIVERS", "wave"}});
    ASSERT_TRUE(waitTitle(game));
    ASSERT_TRUE(enterLevel1(game, level1Start));
    expectCleanExit(game);
    std::vector<std::string> errLines = lines(game.err());
    ASSERT_EQ(errLines.size(), 1u) << game.err();
    EXPECT_EQ(errLines[0].rfind("varnok: no sound device could be opened (", 0), 0u) << errLines[0];
    EXPECT_TRUE(errLines[0].ends_with("); the game plays silently")) << errLines[0];
}

// The drawing path: Xvfb offers no direct rendering, so the game draws on the CPU by
// itself and then maps no GL library at all (nor the LLVM that Mesa's llvmpipe
// brings); the command line, else VARNOK_RENDERER, asks for either path. An unknown
// name in the environment is said in one line and the game chooses by itself.
TEST(DrawingPath, ChosenByTheMachineOrAsAskedAndPlaysEitherWay) {
    const struct {
        const char* name;
        std::map<std::string, std::string> env;
        std::vector<std::string> args;
        bool gl;
        const char* err;
    } cases[] = {
        {"automatic", {{"VARNOK_RENDERER", ""}}, {"--scale", "1"}, false, ""},
        {"environment gl", {{"VARNOK_RENDERER", "gl"}}, {"--scale", "1"}, true, ""},
        {"command line gl", {{"VARNOK_RENDERER", ""}}, {"--scale", "1", "--renderer", "gl"}, true, ""},
        {"command line over environment",
         {{"VARNOK_RENDERER", "gl"}},
         {"--renderer=software", "--scale", "1"},
         false,
         ""},
        {"unknown in the environment",
         {{"VARNOK_RENDERER", "vulkan"}},
         {"--scale", "1"},
         false,
         "varnok: VARNOK_RENDERER is \"vulkan\", not \"gl\" or \"software\"; it is ignored\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Sandbox box;
        Game game(box, c.env, true, c.args);
        ASSERT_TRUE(waitTitle(game));
        ASSERT_TRUE(enterLevel1(game, level1Start));
        slideRow1Right(game);
        ASSERT_TRUE(waitBoard(game, afterRow1Right, std::string("slid-") + c.name));
        std::string mapped;
        for (const std::string& line : lines(readText("/proc/" + std::to_string(game.pid()) + "/maps")))
            for (const char* library : {"libGL", "libLLVM", "_dri.so", "libgallium"})
                if (line.find(library) != std::string::npos && mapped.find(library) == std::string::npos)
                    mapped += std::string(library) + " ";
        if (c.gl) {
            EXPECT_NE(mapped.find("libGL"), std::string::npos) << mapped;
        } else {
            EXPECT_EQ(mapped, "") << "the CPU's path maps GL libraries";
        }
        expectCleanExit(game);
        EXPECT_EQ(game.err(), c.err);
    }
}

namespace {

// The quickest save there is: from the title to Options, and the sound switched off.
void saveBySoundOff(Game& game, const Sandbox& box) {
    ASSERT_TRUE(waitTitle(game));
    game.click(at::titleOptions.x, at::titleOptions.y);
    ASSERT_TRUE(waitOptions(game));
    ASSERT_NO_FATAL_FAILURE(switchSound(game, box, false));
}

}  // namespace

// A save reaches the disk: the new file is synced before it is renamed over the old
// one, and the folder holding the rename is synced after it.
TEST(Durability, TheFileAndThenItsFolderAreSynced) {
    Sandbox box;
    std::string trace = box.file("trace.log");
    Game game(box, Launch{{},
                          true,
                          {"strace", "-f", "-qq", "-e", "trace=openat,fsync,rename,renameat,renameat2", "-o", trace},
                          false});
    ASSERT_NO_FATAL_FAILURE(saveBySoundOff(game, box));
    expectCleanExit(game);
    ASSERT_TRUE(box.hasSave());

    // Calls as strace writes them: "<pid> <call>(<arguments>)   = <result>".
    std::vector<std::string> calls = lines(readText(trace));
    std::smatch m;
    // The folder is held open from the start; the file is made, synced and renamed in it.
    std::string temporaryFd, folderFd, step = "open";
    for (const std::string& call : calls) {
        if (step == "open" &&
            std::regex_search(
                call, m,
                std::regex(
                    R"re(openat\(([0-9]+), "varnok\.dat\.tmp-[0-9-]+", O_WRONLY\|O_CREAT\|O_EXCL\|O_NOFOLLOW\|O_CLOEXEC, 0644\) = ([0-9]+))re")))
            folderFd = m[1], temporaryFd = m[2], step = "sync file";
        else if (step == "sync file" && std::regex_search(call, std::regex("fsync\\(" + temporaryFd + "\\) += 0")))
            step = "rename";
        else if (step == "rename" &&
                 std::regex_search(
                     call, std::regex("renameat2?\\(" + folderFd + R"re(, "varnok\.dat\.tmp-[0-9-]+", )re" + folderFd +
                                      R"re(, "varnok\.dat"(, 0)?\) = 0)re")))
            step = "sync folder";
        else if (step == "sync folder" && std::regex_search(call, std::regex("fsync\\(" + folderFd + "\\) += 0")))
            step = "done";
    }
    EXPECT_EQ(step, "done") << "the trace stops before this step:\n" << readText(trace).substr(0, 6000);
}

// The file is saved once it is renamed: a folder that cannot be synced after that is
// a warning, not a failed save.
TEST(Durability, AFolderThatCannotBeSyncedIsAWarning) {
    Sandbox box;
    // The first save syncs the new file, then the folder: the second fsync fails.
    Game game(box, Launch{{},
                          true,
                          {"strace", "-f", "-qq", "-o", "/dev/null", "-e", "trace=fsync", "-e",
                           "inject=fsync:error=EIO:when=2"},
                          false});
    ASSERT_NO_FATAL_FAILURE(saveBySoundOff(game, box));
    EXPECT_TRUE(messageBoxes().empty()) << "a failed save was shown";
    expectCleanExit(game);
    EXPECT_EQ(game.err(),
              "varnok: saved \"varnok.dat\", but its folder could not be synced (Input/output error); a "
              "power cut soon may undo it\n");
    ASSERT_TRUE(box.hasSave());
    EXPECT_EQ(decoded(box.save()).soundOn, 0);
}

// ---------------------------------------------------------------------------
// Fresh puzzles: opened by ID, played with real keys, kept unfinished between runs,
// each by its ID.

namespace {

bool waitFreshPuzzle(Game& g) {
    const bool shown =
        g.waitForScreen([&](const Pixels& s) { return onFreshPuzzle(s, g.pointer()); }, screenWait, "fresh-puzzle");
    // The frame shows from the intro's start: give its shutters time to open.
    sleepSeconds(2);
    return shown;
}

// The letters of every "curr:" block the game printed, in order, and the last goal.
std::vector<std::string> printedBoards(const std::string& out, std::string& goal) {
    std::vector<std::string> boards;
    const std::vector<std::string> all = lines(out);
    for (size_t k = 0; k + 1 < all.size(); ++k) {
        if (all[k] == "curr:") boards.push_back(all[k + 1]);
        if (all[k] == "goal:") goal = all[k + 1];
    }
    return boards;
}

}  // namespace

TEST(FreshPuzzles, OpenedByIdPrintedPlayedAndResumedInTheNextRun) {
    Sandbox box;
    std::string firstBoard;
    {
        Game game(box, {}, true, {"--scale", "1", "--puzzle", "4x4-e-321"});
        ASSERT_TRUE(waitFreshPuzzle(game));
        // The first arrow shows the tile cursor on the top-left tile; Shift+Right slides its row.
        game.keys({"Right", "shift+Right"});
        sleepSeconds(1);  // the slide's motion
        game.keys({"Escape"});
        ASSERT_TRUE(waitTitle(game));
        expectCleanExit(game);
        const std::vector<std::string> out = lines(game.out());
        ASSERT_FALSE(out.empty());
        EXPECT_EQ(out[0], "puzzle 4x4-E-321") << "the ID once, as written by the game, before any grid";
        std::string goal;
        const std::vector<std::string> boards = printedBoards(game.out(), goal);
        ASSERT_EQ(boards.size(), 1u);
        EXPECT_EQ(boards[0].size(), 16u);
        EXPECT_EQ(goal.size(), 16u);
        firstBoard = boards[0];
        EXPECT_EQ(readText(box.file("varnok.fresh")),
                  "varnok fresh puzzles 1\nunfinished 4x4-E-321 " + firstBoard + " 1 0 0 3\n");
        EXPECT_FALSE(box.hasSave()) << "a fresh puzzle is never kept in varnok.dat";
    }
    // Another puzzle left in between is kept beside it, not in its place.
    std::string otherBoard;
    {
        Game game(box, {}, true, {"--scale", "1", "--puzzle", "3x3-E-5"});
        ASSERT_TRUE(waitFreshPuzzle(game));
        game.keys({"Right", "shift+Right"});
        sleepSeconds(1);
        game.keys({"Escape"});
        ASSERT_TRUE(waitTitle(game));
        expectCleanExit(game);
        std::string goal;
        const std::vector<std::string> boards = printedBoards(game.out(), goal);
        ASSERT_EQ(boards.size(), 1u);
        otherBoard = boards[0];
        EXPECT_EQ(readText(box.file("varnok.fresh")), "varnok fresh puzzles 1\nunfinished 3x3-E-5 " + otherBoard +
                                                          " 1 0 0 3\nolder-unfinished 4x4-E-321 " + firstBoard +
                                                          " 1 0 0 3\n");
    }
    // The next run resumes the first by its ID: one more slide of the same row follows on from the first.
    Game game(box, {}, true, {"--scale", "1", "--puzzle", "4x4-E-321"});
    ASSERT_TRUE(waitFreshPuzzle(game));
    game.keys({"Right", "shift+Right"});
    sleepSeconds(1);
    game.keys({"Escape"});
    ASSERT_TRUE(waitTitle(game));
    expectCleanExit(game);
    std::string goal;
    const std::vector<std::string> boards = printedBoards(game.out(), goal);
    ASSERT_EQ(boards.size(), 1u);
    std::string expected = firstBoard;  // the top row turned right once more
    std::rotate(expected.begin(), expected.begin() + 3, expected.begin() + 4);
    EXPECT_EQ(boards[0], expected);
    EXPECT_EQ(readText(box.file("varnok.fresh")), "varnok fresh puzzles 1\nunfinished 4x4-E-321 " + expected +
                                                      " 2 0 0 3 0 0 3\nolder-unfinished 3x3-E-5 " + otherBoard +
                                                      " 1 0 0 3\n");
}

// The title's way in: the fresh-puzzle screen, a size picked, a new puzzle, and back.
// The level select was opened first: its index, printed without a newline, and the
// puzzle's ID line stay apart.
TEST(FreshPuzzles, FromTheTitleANewPuzzleOfThePickedSize) {
    Sandbox box;
    Game game(box);
    ASSERT_TRUE(waitTitle(game));
    game.click(at::titlePlay.x, at::titlePlay.y);
    ASSERT_TRUE(waitLevelSelect(game));
    game.click(at::back.x, at::back.y);
    ASSERT_TRUE(waitTitle(game));
    game.click(at::titleFresh.x, at::titleFresh.y);
    ASSERT_TRUE(game.waitForScreen([&](const Pixels& s) { return onFreshScreen(s, game.pointer()); }, screenWait,
                                   "fresh-screen"));
    const auto size = at::freshSize(0);  // 3x3
    game.click(size.x, size.y);
    game.click(at::freshNew.x, at::freshNew.y);
    ASSERT_TRUE(waitFreshPuzzle(game));
    game.click(at::back.x, at::back.y);
    ASSERT_TRUE(game.waitForScreen([&](const Pixels& s) { return onFreshScreen(s, game.pointer()); }, screenWait,
                                   "fresh-screen-again"));
    expectCleanExit(game);
    const std::vector<std::string> out = lines(game.out());
    ASSERT_EQ(out.size(), 2u) << game.out();
    EXPECT_EQ(out[0], "-1");
    EXPECT_TRUE(out[1].starts_with("puzzle 3x3-M-")) << out[1];
    EXPECT_EQ(readText(box.file("varnok.fresh")).rfind("varnok fresh puzzles 1\nunfinished 3x3-M-", 0), 0u);
}

// ---------------------------------------------------------------------------
// Sharing a result: C on the victory puts one line on the X clipboard, which the game
// serves while it runs; the victory says it was copied.

namespace {

// Hints until the victory rests.
bool hintToTheVictory(Game& g) {
    for (int k = 0; k < 30; ++k) {
        g.keys({"h"});
        sleepSeconds(0.4);
        if (onVictory(g.logicalScreenshot(), g.pointer())) return true;
    }
    return g.waitForScreen([&](const Pixels& s) { return onVictory(s, g.pointer()); }, screenWait, "victory");
}

std::string clipboard() {
    std::string text;
    runProgram({"xclip", "-o", "-selection", "clipboard"}, &text);
    return text;
}

}  // namespace

TEST(Share, TheResultLineReadBackFromTheClipboard) {
    const std::string today = formatDate(std::chrono::floor<std::chrono::days>(std::chrono::system_clock::now()));
    const int todayPar = static_cast<int>(makeFreshPuzzle(dailyPuzzle(*parseDate(today))).solution.size());
    const int freshPar = static_cast<int>(makeFreshPuzzle(*parsePuzzleId("3x3-E-1")).solution.size());
    const struct {
        const char* name;
        std::vector<std::string> args;
        std::string line;
    } cases[] = {
        {"level", {}, "Varnok level 1: 1 move, par 1"},
        // Solved by hints alone: the par's moves, and hinted.
        {"fresh",
         {"--puzzle", "3x3-E-1"},
         "Varnok 3x3-E-1: " + std::to_string(freshPar) + " moves, par " + std::to_string(freshPar) + ", hinted"},
        {"daily",
         {"--daily"},
         "Varnok daily " + today + ": " + std::to_string(todayPar) + " moves, par " + std::to_string(todayPar) +
             ", hinted, streak 1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Sandbox box;
        std::vector<std::string> args = {"--scale", "1"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        Game game(box, {}, true, args);
        if (c.args.empty()) {
            ASSERT_TRUE(waitTitle(game));
            ASSERT_TRUE(enterLevel1(game, level1Start));
            slideColumn2Down(game);
            ASSERT_TRUE(game.waitForScreen([&](const Pixels& s) { return onVictory(s, game.pointer()); }, screenWait,
                                           "victory"));
        } else {
            ASSERT_TRUE(waitFreshPuzzle(game));
            ASSERT_TRUE(hintToTheVictory(game));
        }
        const Pixels before = game.logicalScreenshot();
        game.keys({"c"});
        EXPECT_TRUE(waitUntil([&] { return clipboard() == c.line; }, 5)) << "the clipboard holds: " << clipboard();
        // "COPIED" over the Copy button.
        const Pixels after = game.logicalScreenshot();
        int changed = 0;
        for (int y = layout::victoryNoteY; y < layout::victoryNoteY + 16; ++y)
            for (int x = layout::victoryCopy.left; x <= layout::victoryCopy.right; ++x)
                for (int k = 0; k < 3; ++k) {
                    const size_t i = (static_cast<size_t>(y) * 320 + x) * 4 + k;
                    changed += std::abs(after.rgba[i] - before.rgba[i]) > 40;
                }
        EXPECT_GT(changed, 100) << "nothing said over the Copy button";
        expectCleanExit(game);
        EXPECT_EQ(game.err(), "");
    }
}
