// Sounds through OpenAL Soft's wave-file output: what is played is what lands in the file.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "runtime/sound.h"

namespace fs = std::filesystem;

namespace {

const fs::path work = fs::temp_directory_path() / ("varnok-audio-" + std::to_string(getpid()));
const fs::path capture = work / "capture.wav";

// The largest sample magnitude of the 16-bit data after the header.
int loudestSample() {
    std::ifstream in(capture, std::ios::binary);
    std::vector<unsigned char> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    int loudest = 0;
    for (size_t k = 44; k + 1 < bytes.size(); k += 2)
        loudest = std::max(loudest, std::abs(static_cast<int16_t>(bytes[k] | bytes[k + 1] << 8)));
    return loudest;
}

class SoundTest : public testing::Test {
protected:
    static void SetUpTestSuite() {
        fs::create_directories(work);
        std::ofstream(work / "alsoft.conf") << "[general]\ndrivers=wave\n[wave]\nfile=" << capture.string() << "\n";
        setenv("ALSOFT_CONF", (work / "alsoft.conf").c_str(), 1);
        setenv("ALSOFT_DRIVERS", "wave", 1);
    }
    static void TearDownTestSuite() { fs::remove_all(work); }

    // Opens the device, lets `play` start sounds, lets them run, closes the device.
    int loudestWhile(const std::function<void()>& play) {
        int argc = 1;
        char name[] = "test";
        char* argv[] = {name, nullptr};
        initAudio(&argc, argv);
        play();
        usleep(400000);
        shutdownAudio();
        return loudestSample();
    }
};

}  // namespace

TEST_F(SoundTest, PlayedSoundsAreHeardAndTheSwitchSilencesThem) {
    const std::string file = std::string(VARNOK_GAME_DIR) + "/sfx/menu_select.wav";
    setSoundEnabled(true);
    EXPECT_GT(loudestWhile([&] {
                  Sound select(file.c_str());
                  select.play();
                  usleep(300000);
              }),
              3000);
    setSoundEnabled(false);
    EXPECT_EQ(loudestWhile([&] {
                  Sound select(file.c_str());
                  select.play();
                  usleep(300000);
              }),
              0);
    setSoundEnabled(true);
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
