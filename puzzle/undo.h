#pragma once

// Takes back the newest slide: removes its Move and slides the line back at half speed.
// The caller makes sure no line is moving and the history is not empty.
void undoLastMove();
