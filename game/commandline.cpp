#include "game/commandline.h"

#include <cstdio>

namespace {

const char usage[] =
    "Usage: varnok [--scale N] [--windowed | --fullscreen] [--renderer gl|software]\n"
    "A sliding-letter word puzzle.\n"
    "\n"
    "  --scale N      open the window N times the game's 320x480 size\n"
    "                 (N from 1 to 6, halves allowed: 1.5, 2.5, ...)\n"
    "  --windowed     start in a window\n"
    "  --fullscreen   start full screen; F11 or Alt+Enter switches while playing\n"
    "  --renderer gl|software\n"
    "                 draw with OpenGL, or on the CPU without it; by default\n"
    "                 OpenGL where there is a GPU and the CPU where there is\n"
    "                 none (VARNOK_RENDERER=gl|software sets this too)\n"
    "  --help         show this help and exit\n"
    "  --version      show the version and exit\n"
    "\n"
    "Progress is kept in varnok.dat and the window's settings in varnok.ini,\n"
    "both in the working directory.\n";

// "1" to "6" in steps of 0.5, written plainly ("2", "2.5", "2.50"); 0 if not.
double parseScale(const std::string& text) {
    size_t dot = text.find('.');
    std::string whole = text.substr(0, dot), fraction = dot == std::string::npos ? "" : text.substr(dot + 1);
    if (whole.size() != 1 || whole[0] < '1' || whole[0] > '6') return 0;
    if (dot != std::string::npos && fraction.empty()) return 0;
    bool half = false;
    for (size_t k = 0; k < fraction.size(); ++k) {
        if (k == 0 && fraction[k] == '5') half = true;
        else if (fraction[k] != '0') return 0;
    }
    double scale = (whole[0] - '0') + (half ? 0.5 : 0);
    return scale <= 6 ? scale : 0;
}

CommandLine wrong(const std::string& error) {
    CommandLine command;
    command.action = CommandLine::Wrong;
    command.error = error;
    return command;
}

}  // namespace

CommandLine parseCommandLine(const std::vector<std::string>& arguments) {
    CommandLine command;
    for (size_t k = 0; k < arguments.size(); ++k) {
        const std::string& a = arguments[k];
        if (a == "--help" || a == "-h") {
            command.action = CommandLine::Help;
        } else if (a == "--version") {
            command.action = CommandLine::Version;
        } else if (a == "--windowed" || a == "--fullscreen") {
            int wanted = a == "--fullscreen";
            if (command.fullscreen == 1 - wanted) return wrong("--windowed and --fullscreen exclude each other");
            command.fullscreen = wanted;
        } else if (a == "--scale" || a.rfind("--scale=", 0) == 0) {
            bool joined = a != "--scale";
            if (!joined && k + 1 == arguments.size()) return wrong("--scale needs a number from 1 to 6");
            std::string value = joined ? a.substr(8) : arguments[++k];
            command.scale = parseScale(value);
            if (command.scale == 0)
                return wrong("--scale takes a number from 1 to 6 in steps of 0.5, not \"" + value + "\"");
        } else if (a == "--renderer" || a.rfind("--renderer=", 0) == 0) {
            bool joined = a != "--renderer";
            if (!joined && k + 1 == arguments.size()) return wrong("--renderer needs \"gl\" or \"software\"");
            command.renderer = joined ? a.substr(11) : arguments[++k];
            if (command.renderer != "gl" && command.renderer != "software")
                return wrong("--renderer takes \"gl\" or \"software\", not \"" + command.renderer + "\"");
        } else {
            return wrong("unknown option \"" + a + "\"");
        }
    }
    return command;
}

int answerCommandLine(const CommandLine& command) {
    switch (command.action) {
        case CommandLine::Help: std::fputs(usage, stdout); return 0;
        case CommandLine::Version: std::printf("varnok %s\n", VARNOK_VERSION); return 0;
        case CommandLine::Wrong: std::fprintf(stderr, "varnok: %s\n%s", command.error.c_str(), usage); return 2;
        case CommandLine::Play: break;
    }
    return 0;
}
