#include <algorithm>
#include <cstdio>
#include <exception>
#include <string>
#include <vector>

#include "game/assets.h"
#include "game/commandline.h"
#include "game/game.h"
#include "game/layout.h"
#include "game/menus.h"
#include "game/settings.h"
#include "progress/savefile.h"
#include "runtime/display.h"
#include "runtime/sound.h"

namespace {

int play(int argc, char** argv) {
    CommandLine command = parseCommandLine(std::vector<std::string>(argv + 1, argv + argc));
#ifdef __EMSCRIPTEN__
    // In a browser the command line is the page's address: a wrong one is said along
    // the top of the page and the title shown instead, rather than a page that stops.
    if (command.action == CommandLine::Wrong) {
        std::fprintf(stderr, "varnok: %s\n", command.error.c_str());
        showPageNotice(command.error);
        command = CommandLine();
    }
#endif
    if (command.action != CommandLine::Play) return answerCommandLine(command);
    std::optional<AskedPuzzle> asked;
    if (command.puzzle) asked = AskedPuzzle{*command.puzzle, std::nullopt};
    if (command.daily) {
        // Only today's puzzle counts in the streak: an earlier one is played late, as
        // from the archive, and a later one for fun.
        const std::chrono::sys_days today = todayUtc(), day = command.dailyDay.value_or(today);
        asked = AskedPuzzle{dailyPuzzle(day), day <= today ? std::optional(DailyDay{day, day < today}) : std::nullopt};
    }
    problemHook = showMessageBox;
    // A second game on the same save folder would overwrite the first one's progress.
    if (!claimSaveFolder()) return 0;
    screenWidth = layout::screenWidth;
    screenHeight = layout::screenHeight;
    // The remembered window unless the command line says otherwise.
    WindowPlacement kept = loadSettings();
    WindowRequest request;
    request.scale = command.scale;
    request.width = kept.width;
    request.height = kept.height;
    request.fullscreen = command.fullscreen < 0 ? kept.fullscreen : command.fullscreen == 1;
    request.renderer = command.renderer;
    std::copy_n(backdropColour, 3, request.margin);
    // The window first: without a display the game stops with that reason alone.
    createWindow(request);
    // The task bar shows the game's own icon; without the file it keeps the default.
    Pixels icon;
    if (decodePng("gfx/icon.png", icon).empty()) setWindowIcon(icon);
    setup2D();
    initAudio();
    // Lives as long as the page in a browser, whose loop outlasts this function.
    static Game game;
    game.start(makeLoadingScreen(game, asked));
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    keepStandardDescriptors();
    catchStopSignals();
    // Running out of memory anywhere ends the game with a message, the puzzle in play stored.
    try {
        return play(argc, argv);
    } catch (const std::exception& e) {
        fatalError(std::string("stopped: ") + e.what());
    }
}
