#include "game/gamemain.h"
#include "game/layout.h"
#include "runtime/display.h"
#include "runtime/sound.h"

int main(int argc, char** argv) {
    initAudio(&argc, argv);
    screenWidth = layout::screenWidth;
    screenHeight = layout::screenHeight;
    createWindow();
    // The task bar shows the game's own icon; without the file it keeps the default.
    Pixels icon;
    if (decodePng("gfx/icon.png", icon).empty()) setWindowIcon(icon);
    setup2D();
    gameMain();
}
