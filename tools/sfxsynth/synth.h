// The sound synthesizer behind every effect of the game: reads a small text
// description (instruments, notes, envelopes) and renders 16-bit mono PCM.
// The format is described in assets/sounds/README.md.
//
// Everything is computed in double precision from the text alone, noise
// included (a fixed-seed xorshift), so a definition always gives the same bytes.
#pragma once

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <functional>
#include <map>
#include <numbers>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace sfx {

constexpr int kSampleRate = 44100;
// The loudest sample any definition may ask for; a hair of headroom keeps
// resampling and mixing in the audio driver from clipping.
constexpr double kMaxPeakDb = -1.0;

struct SynthError : std::runtime_error {
    using std::runtime_error::runtime_error;
};
// An error already prefixed with "file:line: ".
struct LocatedError : SynthError {
    using SynthError::SynthError;
};

// One note, with its instrument's settings already merged in.
struct Voice {
    bool noise = false;
    // Frequency ratio to the pitch and amplitude of each sine partial.
    std::vector<std::pair<double, double>> partials{{1.0, 1.0}};
    double at = 0.0;       // start, seconds
    double dur = 0.1;      // length, seconds
    double pitch = 440.0;  // Hz; for noise the centre of the band
    double glide = 0.0;    // semitones travelled over the note, exponentially
    double vel = 1.0;
    double attack = 0.005;
    double decay = 0.0;  // exponential time constant in seconds, 0 = none
    double release = 0.02;
    double damp = 0.0;  // partial r decays with decay / r^damp: high partials die first
    double q = 1.0;     // sharpness of the noise band
    std::uint32_t seed = 1;
};

struct Definition {
    double length = 0.0;
    double peakDb = -3.0;
    double fadeIn = 0.003;
    double fadeOut = 0.02;
    double echoDelay = 0.0;
    double echoFeedback = 0.0;
    double echoMix = 0.0;
    std::vector<Voice> voices;
};

// The whole of `text` as a finite number, if it is one.
inline std::optional<double> readNumber(const std::string& text) {
    std::size_t used = 0;
    double value = 0.0;
    try {
        value = std::stod(text, &used);
    } catch (const std::exception&) {
        return std::nullopt;
    }
    if (used == 0 || used != text.size() || !std::isfinite(value)) return std::nullopt;
    return value;
}

// "A4" -> 440, "C#5", "Bb3"; a plain number is taken as Hz.
inline double parsePitch(const std::string& text) {
    static const std::map<char, int> kSteps{{'C', -9}, {'D', -7}, {'E', -5}, {'F', -4}, {'G', -2}, {'A', 0}, {'B', 2}};
    if (!text.empty() && kSteps.count(text[0])) {
        std::size_t pos = 1;
        int semis = kSteps.at(text[0]);
        if (pos < text.size() && (text[pos] == '#' || text[pos] == 'b')) {
            semis += text[pos] == '#' ? 1 : -1;
            ++pos;
        }
        if (pos < text.size() && text.find_first_not_of("-0123456789", pos) == std::string::npos) {
            const int octave = std::stoi(text.substr(pos));
            return 440.0 * std::exp2((semis + 12.0 * (octave - 4)) / 12.0);
        }
        throw SynthError("bad note name '" + text + "'");
    }
    std::optional<double> hz = readNumber(text);
    if (!hz || !(*hz > 0.0)) throw SynthError("bad pitch '" + text + "'");
    return *hz;
}

inline double parseNumber(const std::string& key, const std::string& text) {
    std::optional<double> value = readNumber(text);
    if (!value) throw SynthError("bad number '" + text + "' for " + key);
    return *value;
}

// Amplitude of a note at time t after its start, before velocity. Zero at the
// very start and from the end on, so a note can never click in or out.
inline double envelope(double attack, double decay, double release, double dur, double t) {
    if (t <= 0.0 || t >= dur) return 0.0;
    double amp = 1.0;
    if (t < attack) amp *= 0.5 - 0.5 * std::cos(std::numbers::pi * t / attack);
    if (decay > 0.0) amp *= std::exp(-t / decay);
    if (dur - t < release) amp *= 0.5 - 0.5 * std::cos(std::numbers::pi * (dur - t) / release);
    return amp;
}

using Params = std::map<std::string, std::string>;
using IncludeLoader = std::function<std::string(const std::string& name)>;

namespace detail {

inline void applyParam(Voice& v, const std::string& key, const std::string& value) {
    if (key == "wave") {
        if (value != "sine" && value != "noise") throw SynthError("wave must be sine or noise");
        v.noise = value == "noise";
    } else if (key == "partials") {
        v.partials.clear();
        std::stringstream list(value);
        std::string item;
        while (std::getline(list, item, ',')) {
            const auto colon = item.find(':');
            if (colon == std::string::npos) throw SynthError("partial '" + item + "' needs ratio:amp");
            v.partials.emplace_back(parseNumber("partial ratio", item.substr(0, colon)),
                                    parseNumber("partial amp", item.substr(colon + 1)));
        }
        if (v.partials.empty()) throw SynthError("partials is empty");
    } else if (key == "pitch") {
        v.pitch = parsePitch(value);
    } else if (key == "seed") {
        v.seed = static_cast<std::uint32_t>(parseNumber(key, value));
        if (v.seed == 0) v.seed = 1;  // xorshift sticks at zero
    } else {
        static const std::map<std::string, double Voice::*> kNumbers{
            {"at", &Voice::at},           {"dur", &Voice::dur},       {"glide", &Voice::glide},
            {"vel", &Voice::vel},         {"attack", &Voice::attack}, {"decay", &Voice::decay},
            {"release", &Voice::release}, {"damp", &Voice::damp},     {"q", &Voice::q}};
        const auto it = kNumbers.find(key);
        if (it == kNumbers.end()) throw SynthError("unknown setting '" + key + "'");
        v.*(it->second) = parseNumber(key, value);
    }
}

inline void checkVoice(const Voice& v, double length) {
    if (v.dur <= 0.0) throw SynthError("dur must be positive");
    // A millisecond is the shortest ramp that does not tick audibly.
    if (v.attack < 0.001 || v.release < 0.001) throw SynthError("attack and release must be at least 0.001");
    if (v.at < 0.0 || v.at + v.dur > length + 1e-9) throw SynthError("note does not fit in the sound's length");
    if (v.decay < 0.0 || v.damp < 0.0 || v.q <= 0.0 || v.vel < 0.0) {
        throw SynthError("decay, damp and vel must not be negative, q must be positive");
    }
}

// A comment runs from a '#' at the start of a line or after a space to the end;
// a '#' inside a word is a sharp, as in F#5.
inline std::string withoutComment(const std::string& line) {
    for (std::size_t i = 0; i < line.size(); ++i) {
        if (line[i] == '#' && (i == 0 || std::isspace(static_cast<unsigned char>(line[i - 1])))) {
            return line.substr(0, i);
        }
    }
    return line;
}

struct Parser {
    const IncludeLoader& loader;
    Definition def;
    std::map<std::string, Params> instruments;
    int depth = 0;

    void parse(const std::string& text, const std::string& where) {
        std::istringstream lines(text);
        std::string line;
        int number = 0;
        while (std::getline(lines, line)) {
            ++number;
            try {
                parseLine(withoutComment(line));
            } catch (const LocatedError&) {
                throw;  // from an included file, already carries its own place
            } catch (const SynthError& e) {
                throw LocatedError(where + ":" + std::to_string(number) + ": " + e.what());
            }
        }
    }

    void parseLine(const std::string& line) {
        std::istringstream words(line);
        std::vector<std::string> w;
        for (std::string s; words >> s;) w.push_back(s);
        if (w.empty()) return;
        const std::string& cmd = w[0];
        auto numbers = [&](std::size_t count) {
            if (w.size() != count + 1) {
                throw SynthError(cmd + " takes " + std::to_string(count) + " value(s)");
            }
            std::vector<double> out;
            for (std::size_t i = 1; i < w.size(); ++i) out.push_back(parseNumber(cmd, w[i]));
            return out;
        };
        if (cmd == "include") {
            if (w.size() != 2) throw SynthError("include takes one file name");
            if (depth >= 8) throw SynthError("includes nested too deeply");
            ++depth;
            parse(loader(w[1]), w[1]);
            --depth;
        } else if (cmd == "length") {
            def.length = numbers(1)[0];
        } else if (cmd == "peak") {
            def.peakDb = numbers(1)[0];
        } else if (cmd == "fade") {
            const auto v = numbers(2);
            def.fadeIn = v[0];
            def.fadeOut = v[1];
        } else if (cmd == "echo") {
            const auto v = numbers(3);
            def.echoDelay = v[0];
            def.echoFeedback = v[1];
            def.echoMix = v[2];
        } else if (cmd == "instrument" || cmd == "note") {
            if (w.size() < 2) throw SynthError(cmd + " needs a name");
            Params params;
            if (cmd == "note") {
                const auto it = instruments.find(w[1]);
                if (it == instruments.end()) throw SynthError("unknown instrument '" + w[1] + "'");
                params = it->second;
            }
            for (std::size_t i = 2; i < w.size(); ++i) {
                const auto eq = w[i].find('=');
                if (eq == std::string::npos || eq == 0) throw SynthError("expected key=value, got '" + w[i] + "'");
                const std::string key = w[i].substr(0, eq);
                const std::string value = w[i].substr(eq + 1);
                Voice probe;
                applyParam(probe, key, value);  // reject bad settings on the line that has them
                params[key] = value;
            }
            if (cmd == "instrument") {
                instruments[w[1]] = params;
            } else {
                Voice v;
                for (const auto& [key, value] : params) applyParam(v, key, value);
                // Each note gets noise of its own, even with the same seed setting.
                v.seed = v.seed * 2654435761u + static_cast<std::uint32_t>(def.voices.size()) + 1;
                if (v.seed == 0) v.seed = 1;
                def.voices.push_back(v);
            }
        } else {
            throw SynthError("unknown directive '" + cmd + "'");
        }
    }
};

}  // namespace detail

// Parses a definition; `include NAME` lines are read through `loader`.
inline Definition parseDefinition(const std::string& text, const std::string& where = "definition",
                                  const IncludeLoader& loader = {}) {
    IncludeLoader load = loader ? loader : [](const std::string& name) -> std::string {
        throw SynthError("cannot include '" + name + "' here");
    };
    detail::Parser p{load, {}, {}};
    p.parse(text, where);
    Definition& d = p.def;
    const auto fail = [&](const std::string& msg) { throw SynthError(where + ": " + msg); };
    if (!(d.length > 0.0 && d.length <= 10.0)) fail("length must be set, between 0 and 10 seconds");
    if (d.peakDb > kMaxPeakDb) fail("peak must be at most -1 dBFS");
    if (d.fadeIn < 0.001 || d.fadeOut < 0.001 || d.fadeIn + d.fadeOut > d.length) {
        fail("fade times must be at least 0.001 and fit in the length");
    }
    if (d.echoDelay < 0.0 || d.echoFeedback < 0.0 || d.echoFeedback >= 0.95 || d.echoMix < 0.0) {
        fail("echo needs delay >= 0, 0 <= feedback < 0.95, mix >= 0");
    }
    if (d.voices.empty()) fail("no notes");
    for (std::size_t i = 0; i < d.voices.size(); ++i) {
        try {
            detail::checkVoice(d.voices[i], d.length);
        } catch (const SynthError& e) {
            fail("note " + std::to_string(i + 1) + ": " + e.what());
        }
    }
    return d;
}

// Adds one voice into `mix`, starting at its own sample offset.
inline void renderVoice(const Voice& v, std::vector<double>& mix) {
    const double sr = kSampleRate;
    const auto start = static_cast<std::size_t>(std::lround(v.at * sr));
    const auto count = static_cast<std::size_t>(std::lround(v.dur * sr));
    const double glideRate = v.glide / 12.0 / v.dur;  // octaves per second
    if (v.noise) {
        // White noise through two state-variable band-pass stages in a row, so
        // the band falls away steeply and hiss above it stays out. The centre
        // follows the glide; each stage is scaled by its damping so the level
        // does not depend on q.
        std::uint32_t state = v.seed;
        const double damping = 1.0 / v.q;
        double low[2] = {0.0, 0.0}, band[2] = {0.0, 0.0};
        for (std::size_t i = 0; i < count && start + i < mix.size(); ++i) {
            const double t = static_cast<double>(i) / sr;
            state ^= state << 13;
            state ^= state >> 17;
            state ^= state << 5;
            double signal = static_cast<double>(state) / 2147483648.0 - 1.0;
            const double centre = std::min(v.pitch * std::exp2(glideRate * t), 6000.0);
            const double f = 2.0 * std::sin(std::numbers::pi * centre / sr);
            for (int stage = 0; stage < 2; ++stage) {
                low[stage] += f * band[stage];
                const double high = signal - low[stage] - damping * band[stage];
                band[stage] += f * high;
                signal = band[stage] * damping;
            }
            mix[start + i] += v.vel * envelope(v.attack, v.decay, v.release, v.dur, t) * signal;
        }
        return;
    }
    for (const auto& [ratio, amp] : v.partials) {
        // Partials far above hearing would only alias back down as harshness.
        if (v.pitch * ratio * std::max(1.0, std::exp2(v.glide / 12.0)) > 16000.0) continue;
        const double decay = v.decay > 0.0 ? v.decay / std::pow(ratio, v.damp) : 0.0;
        double phase = 0.0;
        for (std::size_t i = 0; i < count && start + i < mix.size(); ++i) {
            const double t = static_cast<double>(i) / sr;
            mix[start + i] += v.vel * amp * envelope(v.attack, decay, v.release, v.dur, t) * std::sin(phase);
            phase += 2.0 * std::numbers::pi * v.pitch * ratio * std::exp2(glideRate * t) / sr;
            if (phase > 2.0 * std::numbers::pi) phase -= 2.0 * std::numbers::pi;
        }
    }
}

// Renders the whole definition: voices, echo, master fades, then scales the
// loudest sample to the requested peak.
inline std::vector<std::int16_t> render(const Definition& d) {
    const auto n = static_cast<std::size_t>(std::lround(d.length * kSampleRate));
    std::vector<double> mix(n, 0.0);
    for (const Voice& v : d.voices) renderVoice(v, mix);

    if (d.echoDelay > 0.0 && d.echoMix > 0.0) {
        const auto delay = static_cast<std::size_t>(std::lround(d.echoDelay * kSampleRate));
        std::vector<double> echo(n, 0.0);
        for (std::size_t i = delay; i < n && delay > 0; ++i) {
            echo[i] = mix[i - delay] + d.echoFeedback * echo[i - delay];
        }
        for (std::size_t i = 0; i < n; ++i) mix[i] += d.echoMix * echo[i];
    }

    const double fadeIn = d.fadeIn * kSampleRate;
    const double fadeOut = d.fadeOut * kSampleRate;
    for (std::size_t i = 0; i < n; ++i) {
        const double fromStart = static_cast<double>(i);
        const double toEnd = static_cast<double>(n - 1 - i);
        if (fromStart < fadeIn) mix[i] *= 0.5 - 0.5 * std::cos(std::numbers::pi * fromStart / fadeIn);
        if (toEnd < fadeOut) mix[i] *= 0.5 - 0.5 * std::cos(std::numbers::pi * toEnd / fadeOut);
    }

    double loudest = 0.0;
    for (double s : mix) loudest = std::max(loudest, std::abs(s));
    if (loudest < 1e-9) throw SynthError("the sound is silent");
    const double gain = std::pow(10.0, d.peakDb / 20.0) * 32767.0 / loudest;
    std::vector<std::int16_t> out(n);
    for (std::size_t i = 0; i < n; ++i) {
        out[i] = static_cast<std::int16_t>(std::clamp(std::lround(mix[i] * gain), -32767L, 32767L));
    }
    return out;
}

// A canonical 44-byte-header RIFF WAVE file: PCM, mono, 16-bit, little-endian.
inline std::vector<std::uint8_t> encodeWav(const std::vector<std::int16_t>& samples) {
    std::vector<std::uint8_t> out;
    const auto put = [&](std::uint32_t value, int bytes) {
        for (int i = 0; i < bytes; ++i) out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
    };
    const auto tag = [&](const char* four) {
        for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(four[i]));
    };
    const auto dataBytes = static_cast<std::uint32_t>(samples.size() * 2);
    tag("RIFF");
    put(36 + dataBytes, 4);
    tag("WAVE");
    tag("fmt ");
    put(16, 4);
    put(1, 2);  // PCM
    put(1, 2);  // mono
    put(kSampleRate, 4);
    put(kSampleRate * 2, 4);  // bytes per second
    put(2, 2);                // bytes per frame
    put(16, 2);
    tag("data");
    put(dataBytes, 4);
    for (std::int16_t s : samples) put(static_cast<std::uint16_t>(s), 2);
    return out;
}

}  // namespace sfx
