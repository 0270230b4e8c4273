#pragma once

#include "runtime/platform.h"

// What the runtime's shared display code needs of the window the game is shown
// in, and what it offers it: one implementation opens an SDL window on the desktop
// (runtime/sdl_window.cpp), the other draws on the page's canvas in a browser
// (runtime/web_window.cpp). The functions of runtime/display.h that concern the
// window itself (createWindow, toggleFullscreen, showMessageBox and the like) are
// each implementation's own.

// Implemented by each window.
Platform& windowPlatform();  // the platform in use unless a test installs its own
bool windowOpen();
void windowDrawingSize(int& width, int& height);  // in pixels as drawn
// Whether the window's pixels were dropped since the renderer took them.
bool windowPixelsLost();
// Called before a frame is drawn at a new size.
void windowFollowNewSize();
// Called after a change of size: the windowed size is remembered.
void windowNoteSize();
// The finest picture set up to `wanted` that can be used now; a finer one may be
// fetched meanwhile (the window then calls forgetDrawingSize).
int windowPictureSet(int wanted);

// Implemented by the shared code.
void showFrame();  // the frame drawn last
void setMarginColour(const unsigned char colour[3]);
// The next followWindowSize sets everything up again, as for a new window.
void forgetDrawingSize();
