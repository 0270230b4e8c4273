#pragma once

// Shutters zoom into place, then the tiles pop in along a diagonal wave.
void runLevelIntro();
// Stores the level as solved, dims the board and waves "YOU DID IT!" until a click.
void runVictoryAnimation();
