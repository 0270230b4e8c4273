#pragma once

struct SDL_Window;

// Shows parts of the window's back buffer without a swap, where GLX offers it
// (GLX_MESA_copy_sub_buffer) and the GL renderer (`softwareGl`) is a software one,
// whose every swap is a copy of the whole window anyway: a frame that changed in a
// strip then costs the strip, for the game and for the X server. Returns false
// where it is not offered; frames are then swapped whole.
bool offerPartialPresent(SDL_Window* window, bool softwareGl);

// Copies a rectangle of the back buffer to the window; window pixels, GL's rows from the bottom.
void presentPart(int x, int y, int width, int height);

// Whether the X server on DISPLAY offers direct rendering (DRI2 or DRI3), as it
// does where a GPU draws; false without an X display. Loads no GL library.
bool xServerOffersDri();
