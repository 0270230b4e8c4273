// Sounds through OpenAL Soft's wave-file output: what is played is what lands in the file.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "runtime/sound.h"

namespace fs = std::filesystem;

namespace {

const fs::path work = fs::temp_directory_path() / ("varnok-audio-" + std::to_string(getpid()));
const fs::path capture = work / "capture.wav";

// The largest sample magnitude in the capture's data chunk, on a 16-bit scale.
int loudestSample() {
    std::ifstream in(capture, std::ios::binary);
    std::vector<unsigned char> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    auto word = [&](size_t at, int size) {
        uint32_t v = 0;
        for (int k = 0; k < size; ++k) v |= static_cast<uint32_t>(bytes[at + k]) << (8 * k);
        return v;
    };
    int bits = 0;
    size_t at = 12;
    while (at + 8 <= bytes.size()) {
        std::string id(bytes.begin() + static_cast<long>(at), bytes.begin() + static_cast<long>(at) + 4);
        size_t size = word(at + 4, 4);
        if (id == "fmt ") bits = static_cast<int>(word(at + 22, 2));
        if (id == "data") break;
        at += 8 + size;
    }
    int loudest = 0;
    for (size_t k = at + 8; bits && k + bits / 8 <= bytes.size(); k += bits / 8) {
        if (bits == 16) {
            loudest = std::max(loudest, std::abs(static_cast<int16_t>(word(k, 2))));
        } else if (bits == 32) {  // float samples
            uint32_t u = word(k, 4);
            float f;
            std::memcpy(&f, &u, 4);
            loudest = std::max(loudest, static_cast<int>(std::fabs(f) * 32767));
        }
    }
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
