// Sounds through OpenAL Soft's wave-file output: what is played is what lands in the file.
#include <AL/al.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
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

// The device the tests listen through never rests: the file is their clock, silence included.
TEST_F(SoundTest, TheRecordingKeepsTimeThroughTheSilenceBetweenSounds) {
    const std::string file = std::string(VARNOK_GAME_DIR) + "/sfx/menu_select.wav";
    setSoundEnabled(true);
    const auto began = std::chrono::steady_clock::now();
    initAudio();
    {
        Sound select(file.c_str());
        for (int k = 0; k < 2; ++k) {
            select.play();
            usleep(900000);
            EXPECT_FALSE(audioDeviceResting()) << "after sound " << k;
        }
    }
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
    shutdownAudio();
    Recording rec;
    ASSERT_EQ(readRecording(capture.string(), rec), "");
    EXPECT_GT(rec.seconds(), wall - 0.3);
    // The second sound lands in the file about 0.9 s after the first, with silence
    // between: a device that rested would leave the silence out and join them. The
    // file's own clock may lag the wall's on a busy machine, so the gap is read from it.
    const auto loud = [&](size_t from) {
        return static_cast<size_t>(std::find_if(rec.level.begin() + static_cast<long>(std::min(from, rec.level.size())),
                                                rec.level.end(), [](float v) { return v > 0.1f; }) -
                                   rec.level.begin());
    };
    const size_t first = loud(0);
    ASSERT_LT(first, rec.level.size()) << "the first sound was recorded";
    // The first sound is over once a tenth of a second passes in silence.
    size_t quiet = first, silentRun = 0;
    while (quiet < rec.level.size() && silentRun < static_cast<size_t>(rec.rate) / 10)
        silentRun = rec.level[quiet++] == 0.0f ? silentRun + 1 : 0;
    const size_t second = loud(quiet);
    ASSERT_LT(second, rec.level.size()) << "the second sound was recorded";
    EXPECT_GT(static_cast<double>(second - first) / rec.rate, 0.6) << "the silence between is kept";
}

// Any other device rests from a little after its last sound has ended until the next
// one starts; a sound started at rest plays from its first sample to its last.
TEST(SoundAtRest, TheDeviceRestsWhileNothingPlaysAndWakesForTheNextSound) {
    setenv("ALSOFT_DRIVERS", "null", 1);
    setSoundEnabled(true);
    initAudio();
    // OpenAL Soft reads its drivers once a process: after the wave writer's tests
    // (all of this file in one process, not as CTest runs it) it is theirs.
    if (!audioDeviceOpen()) GTEST_SKIP() << "OpenAL Soft kept the drivers of an earlier test; run this one alone";
    auto restingAfter = [](double seconds) {
        usleep(static_cast<useconds_t>(seconds * 1e6));
        return audioDeviceResting();
    };
    EXPECT_TRUE(restingAfter(0.2)) << "nothing plays from the start";
    Sound select((std::string(VARNOK_GAME_DIR) + "/sfx/menu_select.wav").c_str());
    ALint rate = 0, bytes = 0;
    alGetBufferi(select.buffer, AL_FREQUENCY, &rate);
    alGetBufferi(select.buffer, AL_SIZE, &bytes);
    const double length = bytes / 2.0 / rate;  // 16-bit mono
    for (int k = 0; k < 2; ++k) {
        SCOPED_TRACE(testing::Message() << "sound " << k);
        const auto started = std::chrono::steady_clock::now();
        select.play();
        EXPECT_FALSE(audioDeviceResting());
        // It plays no further than the time since it started (a lost start would skip
        // ahead), and ends no sooner than its length.
        ALint state = AL_PLAYING, offset = 0;
        double since = 0;
        while (state == AL_PLAYING && since < length + 2) {
            alGetSourcei(select.source, AL_SAMPLE_OFFSET, &offset);
            since = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
            EXPECT_LE(offset, (since + 0.1) * rate);
            alGetSourcei(select.source, AL_SOURCE_STATE, &state);
            usleep(5000);
        }
        EXPECT_GE(since, length - 0.03);
        EXPECT_EQ(state, AL_STOPPED);
        EXPECT_TRUE(restingAfter(0.6)) << "once it has played out";
    }
    shutdownAudio();
}

TEST(SoundWithoutDevice, ConstructsAndPlaysSilently) {
    Sound select((std::string(VARNOK_GAME_DIR) + "/sfx/menu_select.wav").c_str());
    select.play();
    EXPECT_EQ(select.source, 0u) << "no device was opened, so nothing was made";
}
