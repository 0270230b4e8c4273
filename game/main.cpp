#include "game/assets.h"
#include "game/gamemain.h"
#include "runtime/display.h"
#include "runtime/sound.h"

int main(int argc, char** argv) {
    initAudio(&argc, argv);
    screenWidth = isLandscape(0) ? 480 : 320;
    screenHeight = isLandscape(0) ? 320 : 480;
    createWindow();
    setup2D();
    gameMain();
}
