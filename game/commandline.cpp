/*
 * Turns the program's arguments into a CommandLine and answers those that ask for text instead of
 * play. parseCommandLine reads from left to right and returns at the first mistake, with the
 * message packed up by wrong. answerCommandLine then prints help and version on standard output
 * and mistakes on standard error, and returns the exit status, 0 or 2.
 */
#include "game/commandline.h"

#include <cstdio>

#include "runtime/renderer.h"

namespace {

// Printed through fputs or as a %s argument, not as a format itself, so a percent sign in it needs
// no doubling.
const char usage[] =
    "Usage: varnok [--scale N] [--windowed | --fullscreen] [--renderer gl|software]\n"
    "              [--puzzle ID | --daily [YYYY-MM-DD]]\n"
    "A sliding-letter word puzzle.\n"
    "\n"
    "  --puzzle ID    open the fresh puzzle ID (COLUMNSxROWS-E|M|H-SEED, e.g. 5x7-M-8231;\n"
    "                 sizes 3x3 3x4 4x4 4x5 4x6 5x7 6x9, Easy, Medium or Hard, seed 0-99999)\n"
    "  --daily [DATE] open the puzzle of the day: today's (UTC), or that of DATE\n"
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
    "Files, all in the working directory:\n"
    "  varnok.dat      progress: levels solved, unfinished boards, the sound setting\n"
    "  varnok.scores   each level's best solve and the level played last\n"
    "  varnok.fresh    fresh puzzles: unfinished ones, bests, the days solved\n"
    "  varnok.ini      the window's settings: full screen, size\n"
    "  varnok.lock     held while the game runs, so that a second one leaves\n"
    "  FILE.damaged    the original of a damaged file, kept when it was repaired\n"
    "                  (later ones FILE.damaged.2, .3, ...)\n";

// "1" to "6" in steps of 0.5, written plainly ("2", "2.5", "2.50"); 0 if not.
double parseScale(const std::string& text) {
    // Without a dot, find gives npos and substr then takes the whole text.
    size_t dot = text.find('.');
    std::string whole = text.substr(0, dot), fraction = dot == std::string::npos ? "" : text.substr(dot + 1);
    // One digit exactly, which also turns away an empty text, signs, spaces and "10".
    if (whole.size() != 1 || whole[0] < '1' || whole[0] > '6') return 0;
    if (dot != std::string::npos && fraction.empty()) return 0;
    bool half = false;
    // A 5 counts in the first decimal place alone and everything else must be 0: "2.50" is 2.5,
    // while "2.05" and "2.55" are refused.
    for (size_t k = 0; k < fraction.size(); ++k) {
        if (k == 0 && fraction[k] == '5') half = true;
        else if (fraction[k] != '0') return 0;
    }
    double scale = (whole[0] - '0') + (half ? 0.5 : 0);
    // "6.5" passes the checks above and is stopped here. 0 can mean failure because the smallest
    // valid scale is 1.
    return scale <= 6 ? scale : 0;
}

CommandLine wrong(const std::string& error, bool badValue = false) {
    CommandLine command;
    command.action = CommandLine::Wrong;
    command.error = error;
    command.badValue = badValue;
    return command;
}

}  // namespace

CommandLine parseCommandLine(const std::vector<std::string>& arguments) {
    CommandLine command;
    for (size_t k = 0; k < arguments.size(); ++k) {
        const std::string& a = arguments[k];
        if (a == "--help" || a == "-h") {
            // Parsing goes on after this, so a mistake further along still makes the line wrong,
            // and of --help and --version the later one decides.
            command.action = CommandLine::Help;
        } else if (a == "--version") {
            command.action = CommandLine::Version;
        } else if (a == "--windowed" || a == "--fullscreen") {
            int wanted = a == "--fullscreen";
            // The field starts at -1, which equals neither 0 nor 1, so the first of the two
            // options passes. After --windowed it is 0, and --fullscreen then finds 1 - 1 = 0 and
            // is refused; repeating the same option is fine.
            if (command.fullscreen == 1 - wanted) return wrong("--windowed and --fullscreen exclude each other");
            command.fullscreen = wanted;
        } else if (a == "--scale" || a.rfind("--scale=", 0) == 0) {
            // The value may be joined by "=" or be the next argument. The check for a last
            // argument must come before ++k, which reads the next one and also makes the loop skip
            // it. The number given to substr is the length of the option with its "=".
            bool joined = a != "--scale";
            if (!joined && k + 1 == arguments.size()) return wrong("--scale needs a number from 1 to 6");
            std::string value = joined ? a.substr(8) : arguments[++k];
            command.scale = parseScale(value);
            if (command.scale == 0)
                return wrong("--scale takes a number from 1 to 6 in steps of 0.5, not \"" + value + "\"");
        } else if (a == "--renderer" || a.rfind("--renderer=", 0) == 0) {
            bool joined = a != "--renderer";
            if (!joined && k + 1 == arguments.size()) return wrong("--renderer needs " + drawingPathNames());
            command.renderer = joined ? a.substr(11) : arguments[++k];
            // The parsed kind is thrown away; this checks the name, which is kept as text.
            if (RendererKind kind; !parseRendererName(command.renderer, kind))
                return wrong("--renderer takes " + drawingPathNames() + ", not \"" + command.renderer + "\"");
        } else if (a == "--puzzle" || a.rfind("--puzzle=", 0) == 0) {
            bool joined = a != "--puzzle";
            if (!joined && k + 1 == arguments.size()) return wrong("--puzzle needs a puzzle ID, e.g. 5x7-M-8231");
            // Tested here and again under --daily, so the clash is found in whichever order the
            // two are given.
            if (command.daily) return wrong("--puzzle and --daily exclude each other");
            std::string why;
            command.puzzle = parsePuzzleId(joined ? a.substr(9) : arguments[++k], &why);
            if (!command.puzzle) return wrong(why, true);
        } else if (a == "--daily" || a.rfind("--daily=", 0) == 0) {
            if (command.puzzle) return wrong("--puzzle and --daily exclude each other");
            command.daily = true;
            // The date is optional: a following word that is not an option is taken as it.
            bool joined = a != "--daily";
            // "--daily 2026-12-14" takes the next word as its date, "--daily --windowed" leaves it
            // to be read as an option. After "--daily=" the rest is parsed as a date even when it
            // is empty.
            if (joined || (k + 1 < arguments.size() && arguments[k + 1].rfind("-", 0) != 0)) {
                std::string why;
                command.dailyDay = parseDate(joined ? a.substr(8) : arguments[++k], &why);
                if (!command.dailyDay) return wrong(why, true);
            }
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
        case CommandLine::Wrong:
            // A mistyped ID or date is said in one line; the usage would hide it.
            std::fprintf(stderr, "varnok: %s\n%s", command.error.c_str(), command.badValue ? "" : usage);
            return 2;
        // Play needs no answer, so nothing is printed and the status is 0.
        case CommandLine::Play: break;
    }
    return 0;
}
