// Sounds through OpenAL Soft's wave-file output: what is played is what lands in the file.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "runtime/sound.h"
#include "tests/harness/files.h"

namespace fs = std::filesystem;

namespace {

const fs::path work = fs::temp_directory_path() / ("varnok-audio-" + std::to_string(getpid()));
const fs::path capture = work / "capture.wav";

// The loudest sample of the capture, on a 16-bit scale.
int loudestSample() {
    Recording recording;
    std::string problem = readRecording(capture.string(), recording);
    EXPECT_EQ(problem, "");
    return static_cast<int>(recording.loudest() * 32767);
}

class SoundTest : public testing::Test {
protected:
    static void SetUpTestSuite() {
        fs::create_directories(work);
        for (const auto& [name, value] : recordSoundTo(capture.string())) setenv(name.c_str(), value.c_str(), 1);
    }
    static void TearDownTestSuite() { fs::remove_all(work); }

    // Opens the device, lets `play` start sounds, lets them run, closes the device.
    int loudestWhile(const std::function<void()>& play) {
        initAudio();
        play();
        usleep(400000);
        shutdownAudio();
        return loudestSample();
    }
};

}  // namespace

TEST_F(SoundTest, PlayedSoundsAreHeardAndTheSwitchSilencesThem) {
    const std::string file = std::string(VARNOK_GAME_DIR) + "/sfx/menu_select.wav";
    auto playSelect = [&] {
        Sound select(file.c_str());
        select.play();
        usleep(300000);
    };
    setSoundEnabled(true);
    EXPECT_GT(loudestWhile(playSelect), 3000);
    setSoundEnabled(false);
    EXPECT_EQ(loudestWhile(playSelect), 0);
    setSoundEnabled(true);
}

// A page opens its device at the first input, after the sounds were made.
TEST_F(SoundTest, ASoundMadeBeforeTheDeviceOpenedIsHeardOnceItIs) {
    Sound select((std::string(VARNOK_GAME_DIR) + "/sfx/menu_select.wav").c_str());
    EXPECT_EQ(select.source, 0u);
    setSoundEnabled(true);
    EXPECT_GT(loudestWhile([&] {
                  select.play();
                  usleep(300000);
              }),
              3000);
}

TEST_F(SoundTest, AMissingFileIsSilentAndTheGameGoesOn) {
    bool wentOn = false;
    EXPECT_EQ(loudestWhile([&] {
                  Sound missing("sfx/no_such_sound.wav");
                  missing.play();
                  usleep(200000);
                  wentOn = true;
              }),
              0);
    EXPECT_TRUE(wentOn);
}

TEST(SoundWithoutDevice, ConstructsAndPlaysSilently) {
    Sound select((std::string(VARNOK_GAME_DIR) + "/sfx/menu_select.wav").c_str());
    select.play();
    EXPECT_EQ(select.source, 0u) << "no device was opened, so nothing was made";
}
