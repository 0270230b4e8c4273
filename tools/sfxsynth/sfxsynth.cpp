// sfxsynth: renders one sound definition to a WAV file at build time.
//
//   sfxsynth INPUT.sfx OUTPUT.wav
//
// `include NAME` lines in the definition are read from INPUT's own folder.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "synth.h"

namespace {

std::string readText(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw sfx::SynthError("cannot read " + path.string());
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: sfxsynth INPUT.sfx OUTPUT.wav\n");
        return 2;
    }
    const std::filesystem::path input = argv[1];
    const std::filesystem::path output = argv[2];
    try {
        const auto loader = [&](const std::string& name) { return readText(input.parent_path() / name); };
        const sfx::Definition def = sfx::parseDefinition(readText(input), input.string(), loader);
        const auto bytes = sfx::encodeWav(sfx::render(def));

        // Write beside the target and rename, so a failed run never leaves a
        // truncated file that the build would take as up to date.
        const std::filesystem::path partial = output.string() + ".part";
        {
            std::ofstream out(partial, std::ios::binary | std::ios::trunc);
            out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
            if (!out) throw sfx::SynthError("cannot write " + partial.string());
        }
        std::filesystem::rename(partial, output);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "sfxsynth: %s\n", e.what());
        return 1;
    }
    return 0;
}
