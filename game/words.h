#pragma once

#include <memory>

#include "game/screen.h"

// The words of the puzzle in play, across then down, each once, with what each
// means; the list scrolls (arrows, keys, a drag) and is left with Back, Escape or
// Return. In a browser the meanings are fetched the first time it opens.
std::unique_ptr<Screen> makeWordsScreen(Game& game);
