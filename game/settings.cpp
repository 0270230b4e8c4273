#include "game/settings.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>

const char* const settingsFileName = "varnok.ini";

namespace {

// A larger file is not one the game wrote.
constexpr std::streamsize largestSettingsFile = 64 * 1024;
// Wider than any display; what a window of the game may be.
constexpr int largestWindowSide = 16384;

WindowPlacement lastKept;

std::string trim(const std::string& s) {
    size_t from = s.find_first_not_of(" \t\r");
    size_t to = s.find_last_not_of(" \t\r");
    return from == std::string::npos ? "" : s.substr(from, to - from + 1);
}

// A whole number from `least` to largestWindowSide written in digits alone; 0 if not.
int parseSide(const std::string& value, int least) {
    if (value.empty() || value.size() > 5 || value.find_first_not_of("0123456789") != std::string::npos) return 0;
    int n = std::stoi(value);
    return n >= least && n <= largestWindowSide ? n : 0;
}

// Replaces the file whole: a crash mid-way leaves the old or the new one.
std::string replaceFile(const char* name, const std::string& text) {
    std::string temporary = std::string(name) + ".tmp";
    int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0) return std::strerror(errno);
    const char* failure = nullptr;
    size_t written = 0;
    while (!failure && written < text.size()) {
        ssize_t n = ::write(fd, text.data() + written, text.size() - written);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) failure = std::strerror(n < 0 ? errno : ENOSPC);
        else written += static_cast<size_t>(n);
    }
    if (!failure && ::fsync(fd) != 0) failure = std::strerror(errno);
    if (::close(fd) != 0 && !failure) failure = std::strerror(errno);
    if (!failure && std::rename(temporary.c_str(), name) != 0) failure = std::strerror(errno);
    if (failure) std::remove(temporary.c_str());
    return failure ? failure : "";
}

}  // namespace

WindowPlacement parseSettings(const std::string& text, std::vector<std::string>& notes) {
    WindowPlacement settings;
    std::istringstream lines(text);
    std::string line;
    int number = 0;
    int width = 0, height = 0;
    bool sizeGiven = false;
    while (std::getline(lines, line)) {
        ++number;
        std::string where = "line " + std::to_string(number) + ": ";
        line = trim(line);
        if (line.empty() || line[0] == '#') continue;
        size_t eq = line.find('=');
        if (eq == std::string::npos) {
            notes.push_back(where + "not a \"key=value\" line; ignored");
            continue;
        }
        std::string key = trim(line.substr(0, eq)), value = trim(line.substr(eq + 1));
        if (key == "fullscreen") {
            if (value == "0" || value == "1")
                settings.fullscreen = value == "1";
            else
                notes.push_back(where + "fullscreen is 0 or 1, not \"" + value + "\"; windowed is used");
        } else if (key == "width" || key == "height") {
            bool wide = key == "width";
            int least = wide ? screenWidth / 4 : screenHeight / 4;
            int side = parseSide(value, least);
            sizeGiven = true;
            if (side == 0)
                notes.push_back(where + key + " is a whole number from " + std::to_string(least) + " to " +
                                std::to_string(largestWindowSide) + ", not \"" + value + "\"; the default size is used");
            (wide ? width : height) = side;
        } else {
            notes.push_back(where + "unknown setting \"" + key + "\"; ignored");
        }
    }
    if (width && height) {
        settings.width = width;
        settings.height = height;
    } else if (sizeGiven && (width || height)) {
        notes.push_back(std::string("the window size needs both width and height; the default size is used"));
    }
    return settings;
}

std::string formatSettings(const WindowPlacement& settings) {
    return "# Varnok's window, written by the game. F11 or Alt+Enter switches full screen.\n"
           "fullscreen=" + std::to_string(settings.fullscreen ? 1 : 0) + "\n" +
           "width=" + std::to_string(settings.width) + "\n" +
           "height=" + std::to_string(settings.height) + "\n";
}

WindowPlacement loadSettings() {
    std::ifstream file(settingsFileName, std::ios::binary);
    if (!file) {
        if (errno != ENOENT)
            std::fprintf(stderr, "varnok: cannot read settings file \"%s\": %s; the defaults are used\n",
                         settingsFileName, std::strerror(errno));
        return lastKept = WindowPlacement{};
    }
    std::string text(static_cast<size_t>(largestSettingsFile) + 1, '\0');
    file.read(text.data(), largestSettingsFile + 1);
    text.resize(static_cast<size_t>(file.gcount()));
    if (file.bad() || static_cast<std::streamsize>(text.size()) > largestSettingsFile) {
        std::fprintf(stderr, "varnok: settings file \"%s\" is %s; the defaults are used\n", settingsFileName,
                     file.bad() ? "unreadable" : "larger than 64 KiB");
        return lastKept = WindowPlacement{};
    }
    std::vector<std::string> notes;
    WindowPlacement settings = parseSettings(text, notes);
    for (const std::string& note : notes)
        std::fprintf(stderr, "varnok: settings file \"%s\", %s\n", settingsFileName, note.c_str());
    return lastKept = settings;
}

void keepWindowSettings() {
    WindowPlacement now = windowPlacement();
    if (now.fullscreen == lastKept.fullscreen && now.width == lastKept.width && now.height == lastKept.height) return;
    std::string failure = replaceFile(settingsFileName, formatSettings(now));
    if (!failure.empty()) {
        std::fprintf(stderr, "varnok: cannot save settings to \"%s\": %s\n", settingsFileName, failure.c_str());
        return;
    }
    lastKept = now;
}
