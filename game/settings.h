#pragma once

#include <string>
#include <vector>

#include "runtime/display.h"

// The window's settings, kept between runs in a small text file beside the save
// file: "key=value" lines for `fullscreen` (0 or 1) and the last windowed `width`
// and `height`. Lines starting with '#' and blank lines are skipped.
extern const char* const settingsFileName;

// Reads the settings from `text`; each line that is damaged or unknown adds one
// note to `notes` and leaves its setting at the default (windowed, no size).
WindowPlacement parseSettings(const std::string& text, std::vector<std::string>& notes);
std::string formatSettings(const WindowPlacement& settings);

// Reads the settings file; a missing file gives the defaults silently, a damaged
// one the defaults with a note per fault on standard error (the first three, then
// their count). One that cannot be read
// (a folder, a pipe, over 64 KiB, no permission) gives the defaults with one line,
// and is not written over in this run.
WindowPlacement loadSettings();

// Writes the window's present settings, the way the save file is written, if they
// differ from those last read or written; a failure is noted on standard error and
// changes nothing else.
void keepWindowSettings();
