#pragma once

// The title's buttons, in their order on it.
enum class TitleChoice { Levels, Options, Fresh };
// The title: returns the button chosen.
TitleChoice runTitleScreen();
// Sound switch and progress reset; returns when the player presses back.
void runOptionsScreen();
