#pragma once

// The title's choice: 0 the level select, 1 the options.
extern int titleChoice;

// Loads progress and assets, then cycles through the screens; never returns.
[[noreturn]] void gameMain();
