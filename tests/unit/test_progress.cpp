// The progress record and its save file.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <set>
#include <tuple>

#include "progress/freshrecord.h"
#include "progress/record.h"
#include "progress/savefile.h"
#include "progress/scores.h"
#include "tests/harness/files.h"
#include "tests/harness/save_codec.h"

namespace fs = std::filesystem;
using namespace saveLayout;

namespace {

// Each test works in a folder of its own, where the save file lives.
class SaveFileTest : public testing::Test {
protected:
    // The game's files are named relative to the working directory, so moving into a new folder
    // keeps a test off real saves. mkdtemp writes the final name over the X's, hence the writable
    // string. The global record is renewed because it outlives each test.
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "varnok-save-XXXXXX").string();
        folder = mkdtemp(pattern.data());
        previous = fs::current_path();
        fs::current_path(folder);
        progress = ProgressRecord();
    }
    // Leaves the folder before deleting it; otherwise the process would stand in a folder that is
    // gone, and the next SetUp could not read its current path.
    void TearDown() override {
        fs::current_path(previous);
        fs::remove_all(folder);
    }
    fs::path folder, previous;
};

}  // namespace

TEST(ProgressRecord, NewResetAndPercentages) {
    progress = ProgressRecord();
    EXPECT_EQ(completionPercent(), 0);
    EXPECT_EQ(progress.soundOn, 1);
    for (const LevelSlot& slot : progress.slots) EXPECT_EQ(slot.startFresh, 1);

    // These rows pin the exact rounding, which is not a plain floor of the share: 3 of 75 is
    // exactly 4 percent and must show 3, and 6 of 75 is 8 and must show 7. 38, at 50.67, shows 50,
    // and only all 75 show 100. A rewritten formula must keep each pair.
    const std::pair<int, int> table[] = {{1, 1},   {3, 3},   {6, 7},   {9, 11},  {12, 15}, {18, 23},
                                         {24, 31}, {33, 43}, {36, 47}, {38, 50}, {39, 51}, {48, 63},
                                         {57, 75}, {63, 83}, {66, 87}, {72, 95}, {74, 98}, {75, 100}};
    for (auto [cleared, percent] : table) {
        progress = ProgressRecord();
        for (int i = 0; i < cleared; ++i) progress.slots[i].cleared = 1;
        EXPECT_EQ(completionPercent(), percent) << cleared << " cleared";
    }

    // The last row above left all 75 levels cleared, so the reset starts from 100 percent. Each
    // field changed here differs from its new value, so one that the reset forgot would show.
    progress.soundOn = 0;
    progress.slots[3].startFresh = 0;
    progress.slots[3].reserved = 9;
    progress.histories[3].push_back(Move{ivec2(1, 1), Up});
    progress.reservedHeader = 5;
    resetProgress();
    EXPECT_EQ(completionPercent(), 0);
    EXPECT_EQ(progress.soundOn, 0) << "a reset keeps the sound setting";
    EXPECT_EQ(progress.slots[3].startFresh, 1);
    EXPECT_EQ(progress.slots[3].reserved, 0);
    EXPECT_TRUE(progress.histories[3].empty());
    EXPECT_EQ(progress.reservedHeader, 0);
}

TEST(SaveFormat, ByteForByte) {
    ProgressRecord record;
    // Compares with the test harness's own encoder, fed from a separate record type. The history
    // counts take 75 times 4 bytes, 300 of the 31208.
    EXPECT_EQ(serializeProgress(record), encodeSave(newRecord())) << "an empty record is 31208 bytes";
    EXPECT_EQ(serializeProgress(record).size(), 31208u);

    // The values sit at the edges of the layout: the header, the last slot, its last letter, and
    // the first and last histories. A wrong offset or field width on the way shifts at least one
    // of them. The negative number checks that the sign is kept.
    record.reservedHeader = -2;
    record.soundOn = 0;
    record.slots[74].reserved = 7;
    record.slots[74].cleared = 1;
    record.slots[74].startFresh = 0;
    record.slots[74].letters[19][19] = 'Q';
    record.histories[0] = {Move{ivec2(2, 1), Right}, Move{ivec2(0, 2), Up}};
    record.histories[74] = {Move{ivec2(5, 8), Left}};
    SavedRecord expected = newRecord();
    expected.reservedHeader = -2;
    expected.soundOn = 0;
    expected.slots[74].reserved = 7;
    expected.slots[74].cleared = 1;
    expected.slots[74].startFresh = 0;
    // Letters are stored 20 to a row, so row 19, column 19 is byte 20 * 19 + 19 = 399, the last
    // one.
    expected.slots[74].letters[399] = 'Q';
    expected.histories[0] = {{2, 1, Right}, {0, 2, Up}};
    expected.histories[74] = {{5, 8, Left}};
    std::vector<unsigned char> bytes = serializeProgress(record);
    EXPECT_EQ(bytes, encodeSave(expected));
    // A move takes 12 bytes, for column, row and direction, so three moves make 31244 bytes in
    // all.
    EXPECT_EQ(bytes.size(), 31208u + 12 * 3);
}

// The loader resets a level whose contents do not fit it, so this record has to be a believable
// one: the level's own letters, cells inside its 6x9 grid and directions from 0 to 3.
TEST(SaveFormat, RoundTrip) {
    ProgressRecord record;
    record.soundOn = 0;
    record.slots[10].cleared = 1;
    record.slots[60].startFresh = 0;
    const char* goal = "___P__-_ARRAY-C__I__-H__C__-AGREED-L__L__-I__E__-C__S__-ERASE_";
    // The goal text parts its rows with a dash. The inner loop leaves k on that dash and the outer
    // ++k steps over it, so row 1 starts at index 7.
    for (int r = 0, k = 0; r < 9; ++r, ++k)
        for (int c = 0; c < 6; ++c) record.slots[60].letters[r][c] = goal[k++];
    // The blank in the top corner changes places with the last E of ERASE, so the board differs
    // from the goal.
    std::swap(record.slots[60].letters[0][0], record.slots[60].letters[8][4]);  // still the level's letters
    for (int k = 0; k < 500; ++k) record.histories[60].push_back(Move{ivec2(k % 6, k % 9), k % 4});
    ProgressRecord loaded;
    EXPECT_EQ(parseProgress(serializeProgress(record), loaded), "");
    // Comparing the written bytes covers every stored field at once, without a comparison for
    // each.
    EXPECT_EQ(serializeProgress(loaded), serializeProgress(record));
}

TEST(SaveFormat, DamagedFilesNeverCrashAndResetOnlyWhatIsDamaged) {
    // Level index 2 ("FEE-A_A-R_R", 3x3) is left unfinished with one slide.
    SavedRecord good = newRecord();
    good.slots[2].cleared = 1;
    good.slots[2].startFresh = 0;  // resumes
    const char* rows[] = {"EFE", "A_A", "R_R"};
    // The flat letters string has 20 places to a row, so the three rows of a 3x3 level start at 0,
    // 20 and 40.
    for (int r = 0; r < 3; ++r) good.slots[2].letters.replace(20 * r, 3, rows[r]);
    good.histories[2] = {{0, 0, Left}};
    // Level 6 has a move but is still marked to start fresh. The last case needs this, to show
    // that a history is checked even where no board is resumed.
    good.histories[5] = {{1, 1, Up}};
    const std::vector<unsigned char> base = encodeSave(good);
    // History blocks follow one another, each a 4-byte count and then its moves. Two empty blocks
    // and level 2's own count make 12 bytes, so the count itself lies at history2 - 4.
    const size_t history2 = historiesAt + 4 + 4 + 4;  // level 2's first move; levels 0 and 1 have empty blocks

    struct Case {
        const char* name;
        std::function<void(std::vector<unsigned char>&)> damage;
        const char* reset;  // what the loader reports; "" when nothing was damaged
        bool level2Resumes;
    };
    // Within a move the column is at +0 and the direction at +8. From history2, 12 bytes of move
    // and the counts of level indexes 3, 4 and 5 lead to +24, the column of level index 5's move.
    // The reports number levels from 1, so index 2 is "level 3".
    const Case cases[] = {
        {"intact", [](auto&) {}, "", true},
        {"trailing bytes are ignored", [](auto& b) { b.insert(b.end(), 100, 0xEE); }, "", true},
        {"too short for the slots", [](auto& b) { b.resize(30000); }, "the whole record (the file is too short)",
         false},
        {"history cut short", [](auto& b) { b.resize(history2 + 6); }, "level 3", false},
        {"huge move count", [&](auto& b) { setWord(b, history2 - 4, 0x7FFFFFFF); }, "level 3", false},
        {"negative move count", [&](auto& b) { setWord(b, history2 - 4, -5); }, "level 3", false},
        {"direction out of range", [&](auto& b) { setWord(b, history2 + 8, 4); }, "level 3", false},
        {"cell outside the grid", [&](auto& b) { setWord(b, history2, 3); }, "level 3", false},
        {"letters not the level's", [&](auto& b) { b[lettersAt(2)] = 'Z'; }, "level 3", false},
        {"letter with no picture", [&](auto& b) { b[lettersAt(2) + 1] = '#'; }, "level 3", false},
        {"flag out of range", [&](auto& b) { setWord(b, startFreshAt(2), 7); }, "level 3", false},
        {"bad move in a fresh level", [&](auto& b) { setWord(b, history2 + 24, -1); }, "level 6", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Damages a copy, so that no case inherits the damage of the one before.
        std::vector<unsigned char> bytes = base;
        c.damage(bytes);
        ProgressRecord record;
        EXPECT_EQ(parseProgress(bytes, record), c.reset);
        // A file that ends before the histories begin loses everything, cleared marks included.
        // With any other damage in the table the level loses its board and moves but stays
        // cleared.
        bool tooShort = bytes.size() < historiesAt;
        EXPECT_EQ(record.slots[2].startFresh == 0, c.level2Resumes);
        EXPECT_EQ(record.slots[2].cleared, tooShort ? 0 : 1) << "the cleared mark survives a reset level";
        EXPECT_EQ(record.histories[2].size(), c.level2Resumes ? 1u : 0u);
        // Looks at all 75 levels, not just the one reported: whatever the file held, no flag or
        // direction outside its range may reach memory.
        for (int i = 0; i < 75; ++i) {
            EXPECT_TRUE(record.slots[i].startFresh == 0 || record.slots[i].startFresh == 1);
            for (const Move& m : record.histories[i]) EXPECT_TRUE(m.direction >= 0 && m.direction <= 3);
        }
    }
}

namespace {

// Files in the save folder, by name.
std::set<std::string> folderEntries() {
    // A set is sorted, so the comparison does not depend on the order in which the system lists
    // the folder.
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(".")) names.insert(entry.path().filename().string());
    return names;
}

// What the hook was handed, as the game's message box would show it.
std::vector<std::string> shown;
// The list lives on from test to test, so each test clears it before setting the hook, and takes
// the hook off again afterwards.
void recordProblem(const std::string& message) { shown.push_back(message); }

}  // namespace

TEST_F(SaveFileTest, SaveAndLoadThroughTheFileKeepingADamagedOneOnce) {
    progress.slots[0].cleared = 1;
    progress.histories[0].push_back(Move{ivec2(2, 0), Down});
    saveProgress();
    // The bytes of an empty record plus the one 12-byte move.
    EXPECT_EQ(fs::file_size("varnok.dat"), 31208u + 12);
    EXPECT_EQ(folderEntries(), std::set<std::string>{"varnok.dat"}) << "no temporary file is left";
    progress = ProgressRecord();
    testing::internal::CaptureStderr();
    loadProgress();
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(progress.slots[0].cleared, 1);
    EXPECT_EQ(progress.histories[0].size(), 1u);

    // A hundred bytes end long before the slots do, so nothing of the record can be kept.
    const std::vector<unsigned char> damaged(100, 1);
    writeFile("varnok.dat", damaged);
    progress = ProgressRecord();
    testing::internal::CaptureStderr();
    loadProgress();
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "varnok: save file \"varnok.dat\" was damaged; started fresh: the whole record (the file is too short); "
              "the original will be kept as \"varnok.dat.damaged\"\n");
    EXPECT_EQ(serializeProgress(progress), serializeProgress(ProgressRecord()));
    EXPECT_EQ(readFile("varnok.dat"), damaged) << "loading never rewrites the file";
    EXPECT_FALSE(fs::exists("varnok.dat.damaged")) << "nothing is written before the first save";

    // The first save after a damaged load does two things: it sets the old bytes aside, then
    // writes the new file. Until then the damaged file is the only copy of what it held.
    saveProgress();
    EXPECT_EQ(readFile("varnok.dat.damaged"), damaged);
    EXPECT_EQ(readFile("varnok.dat"), serializeProgress(ProgressRecord()));
    writeFile("varnok.dat.damaged", {7});  // the copy is made once, not at every save
    saveProgress();
    EXPECT_EQ(readFile("varnok.dat.damaged"), std::vector<unsigned char>{7});

    // A second repair keeps the first copy and numbers its own; so do bytes after a
    // sound file's end.
    const std::vector<unsigned char> first = readFile("varnok.dat.damaged");
    // The record in this file reads without loss, but the next save would drop the three bytes
    // after it, so the original is set aside here too.
    std::vector<unsigned char> trailing = serializeProgress(ProgressRecord());
    trailing.insert(trailing.end(), {9, 9, 9});
    // The rows depend on their order: the first finds ".damaged" taken and uses 2, the second
    // finds both taken and uses 3.
    for (const auto& [bytes, said, copy] :
         {std::tuple(damaged, std::string("was damaged; started fresh: the whole record (the file is too short)"),
                     "varnok.dat.damaged.2"),
          std::tuple(trailing, std::string("ends with 3 bytes that are not part of it, which are ignored"),
                     "varnok.dat.damaged.3")}) {
        writeFile("varnok.dat", bytes);
        testing::internal::CaptureStderr();
        loadProgress();
        EXPECT_EQ(testing::internal::GetCapturedStderr(),
                  "varnok: save file \"varnok.dat\" " + said + "; the original will be kept as \"" + copy + "\"\n");
        saveProgress();
        EXPECT_EQ(readFile(copy), bytes);
        EXPECT_EQ(readFile("varnok.dat.damaged"), first);
        EXPECT_EQ(readFile("varnok.dat"), serializeProgress(ProgressRecord()));
    }
}

namespace {

Bytes textBytes(const std::string& text) { return Bytes(text.begin(), text.end()); }

// The game's three files, each loaded, changed and saved as the game does.
struct GameFileRow {
    // One row drives one file through its whole cycle. change must alter something that changed
    // can see, or the tests would not notice a lost edit.
    std::string file;
    void (*load)();
    void (*change)();
    bool (*changed)();  // the change is still held
    void (*save)();
    const char* failed;  // how its failed save is said
};
// The lambdas capture nothing, so they convert to plain function pointers; they work on the
// globals progress, freshRecord and scores. Another test pairs its data with these rows by index,
// so their order matters.
const GameFileRow gameFiles[] = {
    {"varnok.dat", loadProgress, [] { progress.soundOn = 0; }, [] { return progress.soundOn == 0; }, saveProgress,
     "cannot save progress to"},
    {"varnok.fresh", loadFresh,
     [] {
         freshRecord.best["3x3-E-1"] = LevelScore{4, 4};
     },
     [] { return freshRecord.best.count("3x3-E-1") == 1; }, saveFresh, "cannot keep fresh puzzles in"},
    {"varnok.scores", loadScores, [] { scores.lastLevel = 3; }, [] { return scores.lastLevel == 3; }, saveScores,
     "cannot save scores to"},
};

}  // namespace

TEST_F(SaveFileTest, OnlyTheFirstFailedSaveOfARunIsShownAndNothingIsLeftBehind) {
    for (const GameFileRow& row : gameFiles) {
        SCOPED_TRACE(row.file);
        // The link can be made although its target's folder is absent. Each save through it then
        // fails with "No such file or directory".
        fs::create_symlink("gone/" + row.file, row.file);  // its folder does not exist
        row.load();
        shown.clear();
        // Set after the load, so that the list holds messages from the saves alone.
        problemHook = recordProblem;
        row.change();
        testing::internal::CaptureStderr();
        // Both failures go to the error stream, but only the first reaches the hook, so a player
        // is not shown the same box at every save.
        row.save();
        row.save();
        std::string said = testing::internal::GetCapturedStderr();
        problemHook = nullptr;
        const std::string line = std::string(row.failed) + " \"" + row.file + "\": No such file or directory";
        EXPECT_EQ(said, "varnok: " + line + "\n" + "varnok: " + line + "\n");
        EXPECT_EQ(shown, std::vector<std::string>{line});
        // The link itself is all that may be there: no temporary file, and no plain file put in
        // the link's place.
        EXPECT_EQ(folderEntries(), std::set<std::string>{row.file});
        EXPECT_TRUE(row.changed()) << "the game goes on with what it holds in memory";
        // Cleared away so that the next row's folder listing holds its own file only.
        fs::remove(row.file);
    }
}

// Each file's damaged bytes are kept aside under a name of their own: never over an
// earlier copy, never through a link planted under the first name.
TEST_F(SaveFileTest, DamagedFilesAreKeptAsideNumberedNeverThroughALink) {
    // Row k belongs to gameFiles[k]. The two texts of a row differ, so that the copies can be told
    // apart and an overwritten first copy shows.
    const std::string damaged[][2] = {
        {std::string(100, '\1'), std::string(200, '\2')},
        {"varnok fresh puzzles 1\nbest ?\n", "varnok fresh puzzles 1\nbest 3x3-E-1\n"},
        {"varnok scores 1\nlevel 3 best x\n", "varnok scores 1\nlast 99\n"},
    };
    for (size_t k = 0; k < std::size(gameFiles); ++k) {
        const GameFileRow& row = gameFiles[k];
        SCOPED_TRACE(row.file);
        // The first name for a copy is already a link to this file, so a copy written through it
        // would destroy "keep".
        writeFile("unrelated", textBytes("keep"));
        fs::create_symlink("unrelated", row.file + ".damaged");
        for (int n = 0; n < 2; ++n) {
            // The plain ".damaged" name is taken by the link, so numbering starts at 2: the first
            // round expects ".damaged.2" and the second ".damaged.3".
            const std::string copy = row.file + ".damaged." + std::to_string(n + 2);
            writeFile(row.file, textBytes(damaged[k][n]));
            testing::internal::CaptureStderr();
            row.load();
            std::string said = testing::internal::GetCapturedStderr();
            EXPECT_NE(said.find("\"" + copy + "\""), std::string::npos) << said;
            // The copy is made by the save, not by the load, so the cycle has to run to its end
            // before the copy can be read.
            row.change();
            row.save();
            EXPECT_EQ(readFile(copy), textBytes(damaged[k][n]));
        }
        EXPECT_EQ(readFile(row.file + ".damaged.2"), textBytes(damaged[k][0])) << "the first copy stays";
        EXPECT_EQ(readFile("unrelated"), textBytes("keep"));
        EXPECT_EQ(fs::read_symlink(row.file + ".damaged"), "unrelated");
        // Goes through a finished set of names, so deleting does not disturb the listing. Removing
        // a link takes the link and not its target.
        for (const auto& name : folderEntries()) fs::remove(name);
    }
}

// Links that lead round in a circle: the reader says so and the run saves nothing;
// a circle made after the load stops each save with the same reason.
TEST_F(SaveFileTest, ALinkLoopIsReportedAndNothingIsWritten) {
    fs::create_symlink("loop.dat", "varnok.dat");
    fs::create_symlink("varnok.dat", "loop.dat");
    // The system's own text for the error, so the expected message follows the platform's wording.
    const std::string why = std::strerror(ELOOP);
    shown.clear();
    problemHook = recordProblem;
    testing::internal::CaptureStderr();
    loadProgress();
    progress.slots[0].cleared = 1;
    // This save must be silent. The failed read has already told the player that the run saves
    // nothing, and both checks below expect that single message.
    saveProgress();
    std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(shown, std::vector<std::string>{"cannot read the save file \"varnok.dat\": " + why +
                                              "; this run saves nothing, so that file stays as it is"});
    EXPECT_EQ(said, "varnok: " + shown[0] + "\n");
    EXPECT_EQ(folderEntries(), (std::set<std::string>{"loop.dat", "varnok.dat"}));
    EXPECT_TRUE(fs::is_symlink("varnok.dat") && fs::is_symlink("loop.dat"));

    fs::remove("varnok.dat");
    fs::remove("loop.dat");
    // Loading again, now with no file there, lifts the ban left by the failed read and settles
    // "varnok.dat" as a plain name. The links made next therefore count as a change during the
    // run, with a message of its own.
    loadProgress();  // a new player
    fs::create_symlink("loop.dat", "varnok.dat");
    fs::create_symlink("varnok.dat", "loop.dat");
    shown.clear();
    testing::internal::CaptureStderr();
    saveProgress();
    said = testing::internal::GetCapturedStderr();
    problemHook = nullptr;
    // The name turned into a link after the start: it is never followed for a write.
    EXPECT_EQ(shown, std::vector<std::string>{"cannot save progress to \"varnok.dat\": \"varnok.dat\" became a link "
                                              "while the game ran; nothing more is written to it in this run, so "
                                              "that no other file is overwritten"});
    EXPECT_EQ(said, "varnok: " + shown[0] + "\n");
    EXPECT_EQ(folderEntries(), (std::set<std::string>{"loop.dat", "varnok.dat"})) << "no temporary file is left";
    // The mark was set before the second load, so this also shows that loading with no file
    // present leaves the record in memory as it was.
    EXPECT_EQ(progress.slots[0].cleared, 1) << "the game goes on with its progress in memory";
}

TEST_F(SaveFileTest, WritesThroughALinkAndKeepsTheFilesPermissions) {
    fs::create_directory("synced");
    // The target's folder exists but the target does not. The save has to create the file at the
    // far end and leave the link standing.
    fs::create_symlink("synced/progress.bin", "varnok.dat");  // not there yet
    progress.slots[4].cleared = 1;
    saveProgress();
    ASSERT_TRUE(fs::is_symlink("varnok.dat"));
    EXPECT_EQ(readFile("synced/progress.bin"), serializeProgress(progress));

    // Takes away the write permission. The next save must still go through, and the new contents
    // must carry the same read-only permissions.
    fs::permissions("synced/progress.bin", fs::perms::owner_read | fs::perms::group_read);
    progress.slots[5].cleared = 1;
    saveProgress();
    EXPECT_TRUE(fs::is_symlink("varnok.dat"));
    EXPECT_EQ(readFile("synced/progress.bin"), serializeProgress(progress));
    EXPECT_EQ(fs::status("synced/progress.bin").permissions(), fs::perms::owner_read | fs::perms::group_read);
    EXPECT_EQ(folderEntries(), (std::set<std::string>{"synced", "varnok.dat"}));
}

TEST_F(SaveFileTest, AReadErrorLeavesTheRecordAndTheFileAlone) {
    progress.slots[2].cleared = 1;
    saveProgress();
    ProgressRecord record;
    // A new record has the sound on, so turning it off tells a record left alone from one that was
    // reset on the way.
    record.soundOn = 0;
    int fd = ::open("varnok.dat", O_WRONLY);  // every read fails, as on a failing disk
    ASSERT_GE(fd, 0);
    SaveFileRead read = readSaveFile(fd, record);
    ::close(fd);
    EXPECT_EQ(read.failure, "Bad file descriptor");
    // Slot 2 is cleared in the file but not in this expected record, so a partly loaded record
    // would fail here as well.
    EXPECT_EQ(serializeProgress(record), serializeProgress([] {
                  ProgressRecord untouched;
                  untouched.soundOn = 0;
                  return untouched;
              }()));
}

TEST_F(SaveFileTest, OneGamePerFolderAndItsStaleTemporariesGo) {
    // Covers both forms of temporary name, bare ".tmp" and ".tmp" with two numbers, for the save
    // file, a damaged copy and the settings.
    for (const char* stale :
         {"varnok.dat.tmp", "varnok.dat.tmp-12-3", "varnok.dat.damaged.tmp-9-1", "varnok.ini.tmp-4-5"})
        writeFile(stale, {1});
    writeFile("varnok.dat", {2});
    // Names the game never makes, however close.
    for (const char* other : {"notes.tmp", "varnok.my-notes.tmp", "varnok.dat.tmp-1-x", "varnok.tmp-1-1"})
        writeFile(other, {3});
    // This link and the folder below have names that match the pattern, yet must stay: the
    // clean-up removes regular files only.
    fs::create_symlink("varnok.dat", "varnok.dat.tmp-1-1");  // not a file of ours
    fs::create_directory("varnok.dat.tmp-2-2");
    ASSERT_TRUE(claimSaveFolder());
    EXPECT_EQ(folderEntries(),
              (std::set<std::string>{"notes.tmp", "varnok.my-notes.tmp", "varnok.dat.tmp-1-x", "varnok.tmp-1-1",
                                     "varnok.dat", "varnok.dat.tmp-1-1", "varnok.dat.tmp-2-2", "varnok.lock"}));

    // A second claim opens the lock file anew, just as a second game would.
    shown.clear();
    problemHook = recordProblem;
    testing::internal::CaptureStderr();
    // The first claim is still held by this same process. The lock must therefore belong to the
    // opened file, because one owned by the process would be granted again.
    EXPECT_FALSE(claimSaveFolder());
    std::string said = testing::internal::GetCapturedStderr();
    problemHook = nullptr;
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(said, "varnok: " + shown[0] + "\n");
    EXPECT_NE(shown[0].find("Varnok is already running with its save file in " + fs::current_path().string()),
              std::string::npos)
        << shown[0];
}

// A lock file that cannot serve is said, and nothing is saved: two games would
// otherwise run unlocked. A named pipe must not block the start either.
TEST_F(SaveFileTest, AnUnusableLockFileIsReportedAndThatRunSavesNothing) {
    // Each row puts something unusable under the lock's name. A link is refused whether or not its
    // target exists.
    const struct {
        const char* name;
        std::function<void()> make;
        std::string why;
    } rows[] = {
        {"folder", [] { fs::create_directory("varnok.lock"); }, "it is a folder"},
        {"named pipe", [] { ASSERT_EQ(mkfifo("varnok.lock", 0644), 0); }, "it is not a regular file"},
        {"dangling link", [] { fs::create_symlink("elsewhere/lock", "varnok.lock"); }, "it is a link"},
        {"link to a file", [] { fs::create_symlink("varnok.dat", "varnok.lock"); }, "it is a link"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        writeFile("varnok.dat", serializeProgress(ProgressRecord()));
        row.make();
        const std::set<std::string> before = folderEntries();
        shown.clear();
        problemHook = recordProblem;
        testing::internal::CaptureStderr();
        // True here means that the game may run, not that it holds the lock. Whether it may write
        // is a separate question, answered by savingAllowed().
        EXPECT_TRUE(claimSaveFolder()) << "the game plays on";
        std::string said = testing::internal::GetCapturedStderr();
        problemHook = nullptr;
        const std::string line = "cannot take the lock \"" + fs::current_path().string() +
                                 "/varnok.lock\": " + row.why +
                                 "; this run saves nothing, so that no other game's progress can be overwritten";
        EXPECT_EQ(shown, std::vector<std::string>{line});
        EXPECT_EQ(said, "varnok: " + line + "\n");
        EXPECT_FALSE(savingAllowed());
        // Runs all three files through their cycle, since the ban has to hold for each of them and
        // not just for the progress.
        for (const GameFileRow& file : gameFiles) {
            file.load();
            file.change();
            file.save();
        }
        EXPECT_EQ(readFile("varnok.dat"), serializeProgress(ProgressRecord())) << "nothing is saved";
        // Also rules out new fresh or scores files, temporaries and damaged copies.
        EXPECT_EQ(folderEntries(), before);
        // Works for the empty folder, the pipe and the links alike, and frees the name for the
        // next row.
        fs::remove("varnok.lock");
    }
    // The ban is not for good: a later claim that gets its lock turns saving on again.
    ASSERT_TRUE(claimSaveFolder());
    EXPECT_TRUE(savingAllowed()) << "a usable lock file saves again";
}

// Two folders whose save files link to one file share one lock, beside that file.
TEST_F(SaveFileTest, FoldersLinkedToOneFileExcludeEachOther) {
    fs::create_directories("shared");
    for (const char* player : {"a", "b"}) {
        fs::create_directory(player);
        // A relative link is resolved from the folder it lies in, so both lead to
        // shared/varnok.dat. That file does not exist yet, and the claim has to find its folder
        // all the same.
        fs::create_symlink("../shared/varnok.dat", fs::path(player) / "varnok.dat");
    }
    fs::current_path("a");
    ASSERT_TRUE(claimSaveFolder());
    fs::current_path("../b");
    shown.clear();
    problemHook = recordProblem;
    testing::internal::CaptureStderr();
    EXPECT_FALSE(claimSaveFolder());
    testing::internal::GetCapturedStderr();
    problemHook = nullptr;
    ASSERT_EQ(shown.size(), 1u);
    // The search may match at position 0 only, which makes it a test of how the message begins. It
    // must name the shared folder, not "b". The path is made canonical because the temporary
    // folder may itself be reached through links.
    EXPECT_EQ(
        shown[0].rfind(
            "Varnok is already running with its save file in " + fs::canonical(folder / "shared").string() + ";", 0),
        0u)
        << shown[0];
    // The relative path below counts from the test's own folder, not from "b".
    fs::current_path(folder);
    EXPECT_TRUE(fs::is_regular_file("shared/varnok.lock"));
}

// The name is followed once: made a link, or its link changed, while the game runs,
// it is written no more, and the file the link names is left alone.
TEST_F(SaveFileTest, ALinkMadeOrChangedWhileRunningStopsTheSaves) {
    const struct {
        const char* name;
        const char* startLink;  // "" for a plain file
        std::string said;
    } rows[] = {
        {"made a link", "", "\"varnok.dat\" became a link"},
        {"link changed", "synced/varnok.dat", "\"varnok.dat\" is no longer the link \"synced/varnok.dat\""},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // A working folder of its own for each run.
        fs::create_directory(folder / row.name);
        fs::current_path(folder / row.name);
        // Stands for a file of the player's that has nothing to do with the game; the swapped link
        // will point at it.
        writeFile("notes.txt", {'m', 'i', 'n', 'e'});
        fs::create_directory("synced");
        if (*row.startLink) fs::create_symlink(row.startLink, "varnok.dat");
        loadProgress();  // the destination is found as the file is read at the start
        saveProgress();
        ASSERT_TRUE(fs::is_regular_file(*row.startLink ? row.startLink : "varnok.dat"));
        // In the second row this removes the link and leaves synced/varnok.dat where it is.
        fs::remove("varnok.dat");
        fs::create_symlink("notes.txt", "varnok.dat");
        shown.clear();
        problemHook = recordProblem;
        testing::internal::CaptureStderr();
        progress.slots[7].cleared = 1;
        // The refusal holds for the rest of the run, so the second save must neither write nor
        // show another message.
        saveProgress();
        saveProgress();
        testing::internal::GetCapturedStderr();
        problemHook = nullptr;
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_EQ(shown[0], "cannot save progress to \"varnok.dat\": " + row.said +
                                " while the game ran; nothing more is written to it in this run, so that no other "
                                "file is overwritten");
        EXPECT_EQ(readFile("notes.txt"), (std::vector<unsigned char>{'m', 'i', 'n', 'e'}));
        EXPECT_EQ(fs::read_symlink("varnok.dat"), "notes.txt");
        // Steps back out, so that the next row and the final clean-up do not start from inside
        // this row's folder.
        fs::current_path(folder);
    }
}

// A history too long for the read limit keeps its newest moves, so that the file
// written is one the next start reads.
TEST_F(SaveFileTest, AHugeHistoryIsStoredAsItsNewestMovesWithinTheReadLimit) {
    // 30908 is the size without the 75 counts, so this is too long by design. Those 300 bytes are
    // worth 25 moves, which with the extra 1000 makes 1025 moves that do not fit.
    const size_t moves = (maxSaveFileBytes - 30908) / 12 + 1000;
    progress.histories[0].assign(moves, Move{ivec2(0, 1), Right});
    // All other moves are alike, so this last one shows which end of the history was kept.
    progress.histories[0].back() = Move{ivec2(2, 0), Down};
    // A level in progress has its letters checked on loading, so the board below must hold level
    // 1's letters or the history would be thrown away with it.
    progress.slots[0].startFresh = 0;
    for (int r = 0; r < 3; ++r)  // level 1 as it starts
        for (int c = 0; c < 3; ++c) progress.slots[0].letters[r][c] = "_FMMO__R_"[3 * r + c];
    const size_t kept = (maxSaveFileBytes - 31208) / 12;  // the header, slots and 75 counts take 31208 bytes
    testing::internal::CaptureStderr();
    saveProgress();
    saveProgress();
    std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(said, "varnok: the move history is too long to store whole; its oldest " + std::to_string(moves - kept) +
                        " moves are left out\n")
        << "noted once";
    EXPECT_LE(fs::file_size("varnok.dat"), static_cast<uintmax_t>(maxSaveFileBytes));
    // Keeps the record as the saves left it, because the global is about to be replaced by what
    // the file holds.
    const ProgressRecord written = progress;
    progress = ProgressRecord();
    testing::internal::CaptureStderr();
    loadProgress();
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    ASSERT_EQ(progress.histories[0].size(), kept);
    EXPECT_EQ(progress.histories[0].back().direction, Down) << "the newest move is kept";
    EXPECT_EQ(progress.slots[0].startFresh, 0);
    EXPECT_EQ(written.histories[0].size(), moves) << "the game keeps the whole history in memory";
}

// An unfinished puzzle's history too long for the reader keeps its newest moves, so
// that the next start reads the puzzle back.
TEST_F(SaveFileTest, AHugeFreshHistoryIsStoredAsItsNewestMoves) {
    loadFresh();
    // Nine letters fill the 3x3 grid, and size, Easy and seed 1 together give the name 3x3-E-1
    // that the message must show.
    UnfinishedFresh u{PuzzleId{ivec2(3, 3), Difficulty::Easy, 1}, "ABCDEFGH_", {}, false, false};
    // One move over the limit, so exactly one has to go. The differing last move proves that it
    // was taken from the old end.
    u.history.assign(maxFreshMoves + 1, Move{ivec2(0, 1), Right});
    u.history.back() = Move{ivec2(2, 0), Down};
    freshRecord.unfinished = {u};
    testing::internal::CaptureStderr();
    saveFresh();
    saveFresh();
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "varnok: the unfinished puzzle 3x3-E-1 has a history too long to store whole; its oldest 1 moves are "
              "left out\n")
        << "noted once";
    EXPECT_EQ(freshRecord.unfinished[0].history.size(), maxFreshMoves + 1) << "the game keeps it whole in memory";
    testing::internal::CaptureStderr();
    loadFresh();
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    ASSERT_EQ(freshRecord.unfinished.size(), 1u);
    ASSERT_EQ(freshRecord.unfinished[0].history.size(), maxFreshMoves);
    EXPECT_EQ(freshRecord.unfinished[0].history.back().direction, Down) << "the newest move is kept";
}

TEST_F(SaveFileTest, AKilledSaveLeavesAWholeFile) {
    progress.slots[1].cleared = 1;
    saveProgress();
    const std::vector<unsigned char> small = readFile("varnok.dat");
    // Gives each level 40 moves, 36000 bytes in all, so the large file is more than twice the
    // small one and a half-written file equals neither.
    for (int k = 0; k < 3000; ++k) progress.histories[k % 75].push_back(Move{ivec2(0, 0), Up});
    const std::vector<unsigned char> large = serializeProgress(progress);
    for (int round = 0; round < 20; ++round) {
        pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // The child works on its own copy of the record and never returns to the test
            // framework; the signal alone ends it.
            for (;;) saveProgress();  // killed mid-way, sooner or later
        }
        // The wait grows from 2 to 30.5 milliseconds over the rounds, so that the kill falls at
        // different points of a save.
        usleep(2000 + 1500 * round);
        kill(child, SIGKILL);
        // Waits until the child is really gone, so that no write is under way during the read or
        // into the next round.
        waitpid(child, nullptr, 0);
        std::vector<unsigned char> now = readFile("varnok.dat");
        // Either file will do: the small one if no save was finished yet, the large one
        // afterwards. A temporary left by the killed child is not looked at here.
        EXPECT_TRUE(now == small || now == large) << "round " << round << ": " << now.size() << " bytes";
    }
}

// Two writers at once (the lock keeps two games apart, but the writer must not rely
// on it): every read finds one whole file or the other.
TEST_F(SaveFileTest, TwoWritersNeverMixTheirFiles) {
    ProgressRecord records[2];
    // The records differ in length, 31208 bytes against 42008, as well as in the sound setting, so
    // a mixture of the two files cannot pass for either.
    for (int k = 0; k < 900; ++k) records[1].histories[k % 75].push_back(Move{ivec2(0, 0), Up});
    records[0].soundOn = 0;
    const std::vector<unsigned char> files[2] = {serializeProgress(records[0]), serializeProgress(records[1])};
    progress = records[0];
    // Puts a whole file in place before the writers start, so that even the first read has
    // something to find.
    saveProgress();
    pid_t writers[2];
    for (int w = 0; w < 2; ++w) {
        writers[w] = fork();
        ASSERT_GE(writers[w], 0);
        if (writers[w] == 0) {
            progress = records[w];
            for (;;) saveProgress();
        }
    }
    // Counts instead of checking inside the loop, so that the writers are stopped in any case and
    // a failure gives one line, not thousands.
    int mixed = 0;
    for (int k = 0; k < 3000; ++k) {
        std::vector<unsigned char> now = readFile("varnok.dat");
        if (now != files[0] && now != files[1]) ++mixed;
    }
    // Both children loop for ever, so they have to be killed and waited for before the test ends
    // and its folder is deleted.
    for (pid_t writer : writers) {
        kill(writer, SIGKILL);
        waitpid(writer, nullptr, 0);
    }
    EXPECT_EQ(mixed, 0) << "reads that found neither file whole, of 3000";
}

// The level after one is simply the next, even if it is solved. After the last level the search
// starts again from the first and takes the lowest unsolved index.
TEST(ProgressRecord, TheLevelAfterOneIsTheNextThenTheFirstUnsolved) {
    ProgressRecord record;
    const struct {
        const char* name;
        std::vector<int> cleared;
        int after, expected;
    } cases[] = {
        {"the next", {}, 0, 1},
        {"the next, solved or not", {1, 2}, 0, 1},
        {"from the second last", {}, levelCount - 2, levelCount - 1},
        {"after the last, the first unsolved", {0, 1, 2}, levelCount - 1, 3},
        {"after the last, nothing solved: the first", {}, levelCount - 1, 0},
    };
    for (const auto& c : cases) {
        // Starts from an empty record, so that the marks of one case do not reach the next.
        record = ProgressRecord();
        for (int k : c.cleared) record.slots[k].cleared = 1;
        EXPECT_EQ(levelAfter(record, c.after), c.expected) << c.name;
    }
    for (LevelSlot& slot : record.slots) slot.cleared = 1;
    EXPECT_EQ(levelAfter(record, levelCount - 1), -1) << "every level solved";
    // The level just played is not left out of the search: with all others solved, the last level
    // is followed by itself.
    record.slots[levelCount - 1].cleared = 0;
    EXPECT_EQ(levelAfter(record, levelCount - 1), levelCount - 1) << "only the last unsolved";
}
