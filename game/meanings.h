#pragma once

#include <optional>
#include <string>

#include "puzzle/meanings.h"

// The table of meanings as the words screen finds it: the desktop game carries it
// compiled in; a browser fetches it from beside the page the first time it is asked
// for (game/meanings_builtin.cpp, game/meanings_fetched.cpp), and wakes the game
// when it has come.
struct MeaningsFound {
    std::optional<MeaningTable> table;  // once it is here
    bool loading = false;               // on its way
    std::string problem;                // why it cannot be had, one line
};
MeaningsFound findMeanings();
