#pragma once

// What the game asks of the X session its window is on; elsewhere these do nothing.

// A lost connection to the display ends the game through fatalError, which stores
// what it can, rather than through Xlib's plain exit.
void catchDisplayLoss();

// Whether a window manager runs, which full screen needs under X: without one nothing
// makes the window cover the screen, though SDL takes it as full screen. True where
// the video driver is not X's.
bool windowManagerRuns();
