#pragma once

#include <string>

// A fresh temporary working folder with links to the built gfx/ and sfx/, so the
// game finds its files and writes its save file where no other test looks.
class GameFolder {
public:
    GameFolder();
    ~GameFolder();
    GameFolder(const GameFolder&) = delete;
    GameFolder& operator=(const GameFolder&) = delete;

    const std::string& path() const { return folder; }
    std::string saveFile() const { return folder + "/varnok.dat"; }

private:
    std::string folder;
    std::string previous;
};

// Opens the 320x480 window with its 2D state, once per process; a larger window
// shows `margin` round the screen.
void openTestWindow(const unsigned char margin[3] = nullptr);
