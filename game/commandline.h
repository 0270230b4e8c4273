#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "puzzle/fresh.h"

// What the command line asks for: how the window opens, and a fresh puzzle to open
// at once instead of the title.
struct CommandLine {
    enum Action { Play, Help, Version, Wrong };
    Action action = Play;
    double scale = 0;                               // 0: the remembered or the default size
    int fullscreen = -1;                            // -1: as remembered, 0: windowed, 1: full screen
    std::string renderer;                           // "gl", "software" or "" to choose by the machine
    std::optional<PuzzleId> puzzle;                 // --puzzle ID
    bool daily = false;                             // --daily
    std::optional<std::chrono::sys_days> dailyDay;  // --daily YYYY-MM-DD; none: today (UTC)
    std::string error;                              // for Wrong: what was wrong, one line
    bool badValue = false;                          // for Wrong: a puzzle ID or date the player typed, said alone
};

CommandLine parseCommandLine(const std::vector<std::string>& arguments);

// Prints what --help, --version or a wrong command line call for; the exit status.
int answerCommandLine(const CommandLine& command);
