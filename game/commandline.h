#pragma once

#include <string>
#include <vector>

// What the command line asks for. Every option only changes how the window opens.
struct CommandLine {
    enum Action { Play, Help, Version, Wrong };
    Action action = Play;
    double scale = 0;      // 0: the remembered or the default size
    int fullscreen = -1;   // -1: as remembered, 0: windowed, 1: full screen
    std::string renderer;  // "gl", "software" or "" to choose by the machine
    std::string error;     // for Wrong: what was wrong, one line
};

CommandLine parseCommandLine(const std::vector<std::string>& arguments);

// Prints what --help, --version or a wrong command line call for; the exit status.
int answerCommandLine(const CommandLine& command);
