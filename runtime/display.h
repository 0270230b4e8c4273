#pragma once

#include <string>

#include "runtime/png_io.h"

extern int screenWidth;
extern int screenHeight;

// Opens the window with a double-buffered compatibility GL context made current.
// Stops the game with SDL's reason if that fails.
void createWindow();

// The picture the task bar shows for the window.
void setWindowIcon(Pixels& icon);

// Window pixels as drawing units, origin top left, textured alpha-blended quads.
void setup2D();

// Clears the colour buffer to the clear colour.
void clearColourBuffer();

// Waits until OpenGL has drawn everything sent to it, then shows the back buffer if
// asked; for measuring what a frame costs.
void finishDrawing(bool show);

// The back buffer as drawn so far, rows top first.
Pixels readFramebuffer();

// Prints "varnok: <message>" on standard error and ends the process with status 1.
[[noreturn]] void fatalError(const std::string& message);
