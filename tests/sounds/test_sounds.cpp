// The synthesized sound effects as the game loads them, and the pieces of the
// synthesizer that keep them click-free and in range.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "synth.h"

namespace {

// -1 dBFS: the loudest sample allowed anywhere.
const int kPeakLimit = static_cast<int>(32767 * std::pow(10.0, -1.0 / 20.0));

// Full scale, 32767, comes out as 0 dB and quieter values as negative ones. The 1e-9 floor keeps
// log10 away from zero, so silence yields about -270 dB, which still compares normally against the
// limits below.
double dbfs(double amplitude) { return 20.0 * std::log10(std::max(amplitude, 1e-9) / 32767.0); }

struct Wav {
    int format = 0;
    int channels = 0;
    int sampleRate = 0;
    int bits = 0;
    std::vector<std::int16_t> samples;  // interleaved if more than one channel
    // The sample count covers all channels, so it is divided by channels before the rate. Both
    // divisors must be nonzero; readWav returns no Wav otherwise.
    double seconds() const { return static_cast<double>(samples.size()) / channels / sampleRate; }
};

// Builds a little-endian number from its highest byte down, so bytes 10 27 (hex) give 0x2710 =
// 10000. The result holds at most 4 bytes, and at() throws if the read runs past the end of the
// buffer.
std::uint32_t le(const std::vector<std::uint8_t>& b, std::size_t at, int bytes) {
    std::uint32_t v = 0;
    for (int i = bytes - 1; i >= 0; --i) v = (v << 8) | b.at(at + i);
    return v;
}

// Reads a RIFF WAVE file chunk by chunk, as a tolerant loader would; empty on
// any structural fault.
std::optional<Wav> readWav(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    const std::vector<std::uint8_t> b{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    // The length test comes first so that the tag reads stay within the buffer. The RIFF size
    // field leaves out its own 8-byte header, hence the + 8; a truncated file or one with extra
    // bytes at the end fails the equality.
    if (b.size() < 12 || std::string(b.begin(), b.begin() + 4) != "RIFF" ||
        std::string(b.begin() + 8, b.begin() + 12) != "WAVE" || le(b, 4, 4) + 8 != b.size()) {
        return std::nullopt;
    }
    Wav wav;
    bool haveFmt = false, haveData = false;
    for (std::size_t at = 12; at + 8 <= b.size();) {
        const std::string id(b.begin() + at, b.begin() + at + 4);
        const std::size_t size = le(b, at + 4, 4);
        const std::size_t body = at + 8;
        if (body + size > b.size()) return std::nullopt;
        // The bit depth sits at offset 14 and takes 2 bytes, so a chunk under 16 bytes cannot
        // supply it and is passed over, leaving haveFmt false.
        if (id == "fmt " && size >= 16) {
            wav.format = static_cast<int>(le(b, body, 2));
            wav.channels = static_cast<int>(le(b, body + 2, 2));
            wav.sampleRate = static_cast<int>(le(b, body + 4, 4));
            wav.bits = static_cast<int>(le(b, body + 14, 2));
            haveFmt = true;
        } else if (id == "data" && haveFmt && wav.bits == 16) {
            // Reached only once a format chunk has announced 16 bits; data that comes earlier or
            // has another width is skipped and the file ends up refused. The i + 1 < size bound
            // drops an odd last byte.
            for (std::size_t i = 0; i + 1 < size; i += 2) {
                // The cast restores the sign: bytes FF FF read as 65535 and become -1.
                wav.samples.push_back(static_cast<std::int16_t>(le(b, body + i, 2)));
            }
            haveData = true;
        }
        // Chunks are padded to an even length, and the pad byte is not counted in size. A 5-byte
        // chunk is therefore followed by the next header at body + 6.
        at = body + size + (size & 1);
    }
    if (!haveFmt || !haveData || wav.channels < 1 || wav.sampleRate <= 0) return std::nullopt;
    return wav;
}

// Largest magnitude in the half-open range from..to, clipped to the end of the samples; an empty
// range gives 0. Widening to int before abs lets -32768 become 32768, which 16 bits cannot hold.
int peakOf(const std::vector<std::int16_t>& s, std::size_t from, std::size_t to) {
    int peak = 0;
    for (std::size_t i = from; i < to && i < s.size(); ++i) peak = std::max(peak, std::abs(int{s[i]}));
    return peak;
}

// Needs at least one sample: with none, the division is 0 by 0 and the result is NaN. Squares are
// summed as doubles, since a few full-scale ones would overflow an int.
double rmsOf(const std::vector<std::int16_t>& s) {
    double sum = 0.0;
    for (std::int16_t v : s) sum += static_cast<double>(v) * v;
    return std::sqrt(sum / static_cast<double>(s.size()));
}

// The name serves both as the WAV file's stem and as the test's name suffix, so it must be unique
// and use only letters, digits and underscores, as GoogleTest requires.
struct SoundCase {
    const char* name;
    double minSeconds;
    double maxSeconds;
};

// Taps must be short enough to keep up with fast play; intro sounds span the
// shutter and pop-in animations; fanfares are meant to be heard out.
const SoundCase kSounds[] = {
    {"menu_select", 0.05, 1.0 / 3.0},  {"menu_back", 0.05, 1.0 / 3.0},
    {"rowcolumn_pickup", 0.03, 0.25},  {"rowcolumn_release", 0.03, 0.25},
    {"level_start_phase1", 0.25, 1.0}, {"level_start_phase2", 0.25, 1.0},
    {"level_victory", 1.0, 2.0},       {"splash", 1.0, 2.0},
};

// GoogleTest finds this by argument-dependent lookup and prints the sound's name in failure
// messages instead of the struct's raw bytes.
void PrintTo(const SoundCase& c, std::ostream* os) { *os << c.name; }

class SoundFile : public testing::TestWithParam<SoundCase> {};

TEST_P(SoundFile, IsCleanSixteenBitPcmOfTheRightLength) {
    const SoundCase& c = GetParam();
    const auto wav = readWav(std::string(VARNOK_SFX_DIR) + "/" + c.name + ".wav");
    // Has to be an ASSERT: every check after it dereferences the optional. The non-empty ASSERT
    // further down protects front(), back() and rmsOf in the same way.
    ASSERT_TRUE(wav) << "missing or malformed WAV";
    EXPECT_EQ(wav->format, 1) << "not PCM";
    EXPECT_EQ(wav->bits, 16);
    ASSERT_FALSE(wav->samples.empty());
    EXPECT_GE(wav->seconds(), c.minSeconds);
    EXPECT_LE(wav->seconds(), c.maxSeconds);

    const auto& s = wav->samples;
    const int peak = peakOf(s, 0, s.size());
    // The limit works out at 32767 * 0.89125, cut to 29203.
    EXPECT_LE(peak, kPeakLimit) << "peak " << dbfs(peak) << " dBFS";
    // Audible, not a near-silent file that would pass every other check.
    EXPECT_GT(dbfs(peak), -12.0);
    // A lone spike could satisfy the peak check, so the average level is tested too: -35 dBFS is
    // an RMS of about 583.
    EXPECT_GT(dbfs(rmsOf(s)), -35.0);

    // No click: the waveform starts and ends at rest and ramps in and out.
    const std::size_t edge = static_cast<std::size_t>(wav->sampleRate / 2000) * wav->channels;  // 0.5 ms
    // 32 steps is about -60 dBFS, a small allowance around exact zero.
    EXPECT_LE(std::abs(int{s.front()}), 32);
    EXPECT_LE(std::abs(int{s.back()}), 32);
    // Within the first half millisecond no sample may reach -30 dBFS, about 1036. The window
    // counts interleaved samples: at 44100 Hz it is 22 frames, times the channel count.
    EXPECT_LT(dbfs(peakOf(s, 0, edge)), -30.0) << "abrupt start";
    EXPECT_LT(dbfs(peakOf(s, s.size() - edge, s.size())), -30.0) << "abrupt end";
}

INSTANTIATE_TEST_SUITE_P(Effects, SoundFile, testing::ValuesIn(kSounds),
                         [](const testing::TestParamInfo<SoundCase>& info) { return std::string(info.param.name); });

TEST(SynthEnvelope, IsZeroAtBothEndsAndBoundedBetween) {
    struct Shape {
        double attack, decay, release, dur;
    };
    // In the third shape the ramps need 0.2 + 0.2 s but the note lasts 0.3 s, so the midpoint at
    // 0.15 s falls inside both. It must still land above 0 and no higher than 1.
    for (const Shape& e : {Shape{0.001, 0.0, 0.001, 0.01}, Shape{0.003, 0.2, 0.02, 0.3},
                           Shape{0.2, 0.05, 0.2, 0.3}}) {  // attack and release overlapping
        SCOPED_TRACE(testing::Message() << "attack " << e.attack << " release " << e.release);
        EXPECT_EQ(sfx::envelope(e.attack, e.decay, e.release, e.dur, 0.0), 0.0);
        EXPECT_EQ(sfx::envelope(e.attack, e.decay, e.release, e.dur, e.dur), 0.0);
        EXPECT_EQ(sfx::envelope(e.attack, e.decay, e.release, e.dur, e.dur + 1.0), 0.0);
        // One sample after the start the level must still be tiny. For scale, a straight 1 ms ramp
        // at 44100 Hz would have reached about 0.023 there.
        EXPECT_LT(sfx::envelope(e.attack, e.decay, e.release, e.dur, 1.0 / sfx::kSampleRate), 0.05);
        const double middle = sfx::envelope(e.attack, e.decay, e.release, e.dur, e.dur / 2);
        EXPECT_GT(middle, 0.0);
        EXPECT_LE(middle, 1.0);
    }
}

TEST(SynthPitch, ReadsNoteNamesAndHertz) {
    EXPECT_DOUBLE_EQ(sfx::parsePitch("A4"), 440.0);
    EXPECT_DOUBLE_EQ(sfx::parsePitch("A5"), 880.0);
    // Expected values follow equal temperament from A4 = 440: C4 is nine semitones down, 440 *
    // 2^(-9/12) = 261.6256, and F#5 is nine up.
    EXPECT_NEAR(sfx::parsePitch("C4"), 261.6256, 1e-3);
    EXPECT_NEAR(sfx::parsePitch("F#5"), 739.9888, 1e-3);
    EXPECT_NEAR(sfx::parsePitch("Bb3"), 233.0819, 1e-3);
    EXPECT_DOUBLE_EQ(sfx::parsePitch("1250.5"), 1250.5);
    // In turn: a letter outside the scale, a missing octave, trailing text, a negative and a zero
    // frequency, and a plain word.
    for (const char* bad : {"H4", "A", "A4x", "-5", "0", "loud"}) {
        EXPECT_THROW(sfx::parsePitch(bad), sfx::SynthError) << bad;
    }
}

// The tone spans the whole 0.2 s, so the first and last samples of the render lie on its ramps;
// the hiss runs from 0.05 to 0.15 s.
const char* kTwoVoices = R"(
instrument tone partials=1:1,2:0.5 attack=0.002 decay=0.1 release=0.01
instrument hiss wave=noise q=2
length 0.2
peak -6
note tone at=0 pitch=A4 dur=0.2
note hiss at=0.05 pitch=2000 dur=0.1 glide=-12 vel=0.5
)";

TEST(SynthRender, HitsTheRequestedPeakStartsAndEndsAtZeroAndRepeatsExactly) {
    const auto def = sfx::parseDefinition(kTwoVoices);
    const auto first = sfx::render(def);
    ASSERT_EQ(first.size(), static_cast<std::size_t>(0.2 * sfx::kSampleRate));
    EXPECT_EQ(first.front(), 0);
    EXPECT_EQ(first.back(), 0);
    // -6 dBFS is a peak of about 16422, and the 0.01 dB tolerance allows roughly 19 steps either
    // way for rounding.
    EXPECT_NEAR(dbfs(peakOf(first, 0, first.size())), -6.0, 0.01);
    EXPECT_EQ(sfx::render(sfx::parseDefinition(kTwoVoices)), first) << "noise must be seeded, not random";
}

TEST(SynthRender, EncodesWhatTheGameLoads) {
    // Positive, negative and near-extreme values, so that a wrong byte order or a lost sign would
    // show in the round trip.
    const std::vector<std::int16_t> samples{0, 1000, -1000, 32767, -32767, 0};
    const auto bytes = sfx::encodeWav(samples);
    const std::string path = testing::TempDir() + "/synth_encode.wav";
    // The stream is a temporary destroyed at the end of this statement, which flushes and closes
    // the file before readWav opens it.
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    const auto wav = readWav(path);
    ASSERT_TRUE(wav);
    EXPECT_EQ(wav->format, 1);
    EXPECT_EQ(wav->channels, 1);
    EXPECT_EQ(wav->sampleRate, sfx::kSampleRate);
    EXPECT_EQ(wav->bits, 16);
    EXPECT_EQ(wav->samples, samples);
}

TEST(SynthParse, RejectsMistakesWithTheirLine) {
    struct Bad {
        const char* text;
        const char* expected;  // part of the message
    };
    const std::string ok = "instrument t attack=0.002\nlength 0.1\n";
    for (const Bad& b : {
             Bad{"volume 3\n", "definition:3: unknown directive"},
             Bad{"note t at=0 dur=0.1 loudness=2\n", "definition:3: unknown setting 'loudness'"},
             Bad{"note x at=0 dur=0.1\n", "definition:3: unknown instrument"},
             Bad{"note t at=0 dur=0.1 pitch=H2\n", "definition:3: bad pitch 'H2'"},
             Bad{"note t at=0 dur=0.1 pitch=G\n", "definition:3: bad note name 'G'"},
             Bad{"note t at=0.05 dur=0.1\n", "does not fit"},
             Bad{"note t at=0 dur=0.1 attack=0\n", "attack and release"},
             Bad{"peak -0.5\nnote t at=0 dur=0.1\n", "peak must be at most -1"},
             Bad{"", "no notes"},
         }) {
        try {
            sfx::parseDefinition(ok + b.text);
            ADD_FAILURE() << "accepted: " << b.text;
        } catch (const sfx::SynthError& e) {
            EXPECT_NE(std::string(e.what()).find(b.expected), std::string::npos) << e.what();
        }
    }
}

TEST(SynthParse, IncludedInstrumentsAreSharedAndNotesMayOverrideThem) {
    // Stands in for the file system: palette.sfx yields a usable instrument, and any other name
    // yields text whose second line is faulty.
    const auto loader = [](const std::string& name) -> std::string {
        if (name == "palette.sfx") return "instrument soft decay=0.3 attack=0.01\n";
        return "length 0.1\nbogus line\n";
    };
    const auto def = sfx::parseDefinition(
        "include palette.sfx\nlength 0.5\nnote soft at=0 dur=0.5\nnote soft at=0 dur=0.5 decay=0.05\n", "x.sfx",
        loader);
    ASSERT_EQ(def.voices.size(), 2u);
    EXPECT_DOUBLE_EQ(def.voices[0].decay, 0.3);
    EXPECT_DOUBLE_EQ(def.voices[1].decay, 0.05);
    // The second note overrides decay alone, so its attack must still come from the included
    // instrument.
    EXPECT_DOUBLE_EQ(def.voices[1].attack, 0.01);
    // A fault inside an included file is reported at its own file and line.
    try {
        sfx::parseDefinition("include other.sfx\n", "x.sfx", loader);
        ADD_FAILURE() << "accepted a bad include";
    } catch (const sfx::SynthError& e) {
        EXPECT_NE(std::string(e.what()).find("other.sfx:2: unknown directive"), std::string::npos) << e.what();
    }
}

}  // namespace
