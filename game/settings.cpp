/*
 * Keeps the window's full-screen flag and size between runs in a small text file. loadSettings
 * reads the file whole and parseSettings turns it into a placement plus notes on bad lines;
 * keepWindowSettings goes the other way through formatSettings. They share lastKept, the placement
 * last read or written, so that an unchanged window causes no write. loadSettings has to run
 * before the first keepWindowSettings, because it alone finds out whether the file may be written
 * over.
 */
#include "game/settings.h"

#include <cstdio>
#include <sstream>

#include "progress/savefile.h"

const char* const settingsFileName = "varnok.ini";

namespace {

// A larger file is not one the game wrote.
constexpr long largestSettingsFile = 64 * 1024;
// Wider than any display; what a window of the game may be.
constexpr int largestWindowSide = 16384;

// What the file is taken to hold, or the defaults when it is missing or unreadable; compared with
// the window before each write.
WindowPlacement lastKept;
bool keepingBlocked = false;  // the file could not be read

// Drops '\r' too, so that a file with CRLF line ends reads the same. A blank string has no first
// character to keep and gives an empty one before substr could throw.
std::string trim(const std::string& s) {
    size_t from = s.find_first_not_of(" \t\r");
    size_t to = s.find_last_not_of(" \t\r");
    return from == std::string::npos ? "" : s.substr(from, to - from + 1);
}

// A whole number from `least` to largestWindowSide written in digits alone; 0 if not.
int parseSide(const std::string& value, int least) {
    // Five digits are enough for 16384 and keep std::stoi well inside int, so it cannot throw.
    // Leading zeros pass: "00800" is 800.
    if (value.empty() || value.size() > 5 || value.find_first_not_of("0123456789") != std::string::npos) return 0;
    int n = std::stoi(value);
    return n >= least && n <= largestWindowSide ? n : 0;
}

}  // namespace

WindowPlacement parseSettings(const std::string& text, std::vector<std::string>& notes) {
    WindowPlacement settings;
    std::istringstream lines(text);
    std::string line;
    int number = 0;
    // Held aside until all lines are read, since a size counts only as a pair and the two may come
    // in either order. 0 stands for not given or not valid.
    int width = 0, height = 0;
    bool sizeGiven = false;
    while (std::getline(lines, line)) {
        ++number;
        std::string where = "line " + std::to_string(number) + ": ";
        line = trim(line);
        if (line.empty() || line[0] == '#') continue;
        // Split at the first '=', so any later one belongs to the value. Both halves are trimmed
        // again: " width = 800" gives "width" and "800".
        size_t eq = line.find('=');
        if (eq == std::string::npos) {
            notes.push_back(where + "not a \"key=value\" line; ignored");
            continue;
        }
        std::string key = trim(line.substr(0, eq)), value = trim(line.substr(eq + 1));
        if (key == "fullscreen") {
            if (value == "0" || value == "1") settings.fullscreen = value == "1";
            else notes.push_back(where + "fullscreen is 0 or 1, not \"" + value + "\"; windowed is used");
        } else if (key == "width" || key == "height") {
            bool wide = key == "width";
            int least = wide ? screenWidth / 4 : screenHeight / 4;
            int side = parseSide(value, least);
            // Set for a bad value as well.
            sizeGiven = true;
            if (side == 0)
                notes.push_back(where + key + " is a whole number from " + std::to_string(least) + " to " +
                                std::to_string(largestWindowSide) + ", not \"" + value +
                                "\"; the default size is used");
            (wide ? width : height) = side;
        } else {
            notes.push_back(where + "unknown setting \"" + key + "\"; ignored");
        }
    }
    // A width of 800 with no valid height leaves both at the default. When both are missing or
    // bad, nothing is added here, as each bad line already has its note.
    if (width && height) {
        settings.width = width;
        settings.height = height;
    } else if (sizeGiven && (width || height)) {
        notes.push_back(std::string("the window size needs both width and height; the default size is used"));
    }
    return settings;
}

// Writes the three keys parseSettings knows, one to a line; the heading starts with '#', so
// reading skips it.
std::string formatSettings(const WindowPlacement& settings) {
    return "# Varnok's window, written by the game. F11 or Alt+Enter switches full screen.\n"
           "fullscreen=" +
           std::to_string(settings.fullscreen ? 1 : 0) + "\n" + "width=" + std::to_string(settings.width) + "\n" +
           "height=" + std::to_string(settings.height) + "\n";
}

WindowPlacement loadSettings() {
    // Reset first, so the early returns below hand back the defaults and later changes are
    // measured against them.
    lastKept = WindowPlacement{};
    keepingBlocked = false;
    std::vector<unsigned char> bytes;
    bool missing = false;
    std::string failure = readWholeFile(settingsFileName, largestSettingsFile, bytes, missing);
    // Tested before the failure: a missing file is no fault and leaves writing open, so the first
    // changed placement creates it.
    if (missing) return lastKept;
    if (!failure.empty()) {
        // Like the save file, a file the game cannot read is not one to write over.
        keepingBlocked = true;
        std::fprintf(stderr,
                     "varnok: cannot read settings file \"%s\": %s; the defaults are used and it is left as it is\n",
                     settingsFileName, failure.c_str());
        return lastKept;
    }
    std::string text(bytes.begin(), bytes.end());
    std::vector<std::string> notes;
    WindowPlacement settings = parseSettings(text, notes);
    // A file of garbage must not flood the terminal.
    constexpr size_t notesShown = 3;
    for (size_t k = 0; k < notes.size() && k < notesShown; ++k)
        std::fprintf(stderr, "varnok: settings file \"%s\", %s\n", settingsFileName, notes[k].c_str());
    if (notes.size() > notesShown)
        std::fprintf(stderr, "varnok: settings file \"%s\", faults not shown: %zu\n", settingsFileName,
                     notes.size() - notesShown);
    // The baseline is what was understood, so a file with faults stays as it is until the window
    // differs from that.
    return lastKept = settings;
}

void keepWindowSettings() {
    WindowPlacement now = windowPlacement();
    if (now.fullscreen == lastKept.fullscreen && now.width == lastKept.width && now.height == lastKept.height) return;
    if (keepingBlocked || !savingAllowed()) return;
    std::string text = formatSettings(now);
    std::string failure = replaceFile(settingsFileName, std::vector<unsigned char>(text.begin(), text.end()));
    if (!failure.empty()) {
        std::fprintf(stderr, "varnok: cannot save settings to \"%s\": %s\n", settingsFileName, failure.c_str());
        return;
    }
    // Moved on only after a successful write; after a failure the difference remains and the next
    // call tries again.
    lastKept = now;
}
