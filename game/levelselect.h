#pragma once

// All 75 levels in pages of 15; returns when the player presses back.
void runLevelSelect();
