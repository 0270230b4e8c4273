/*
 * Gives a test its own working directory and opens the one window that a process's tests share.
 * The working directory belongs to the whole process, so nested GameFolder objects must be
 * destroyed in reverse order.
 */
#include "tests/harness/game_folder.h"

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>

#include "runtime/display.h"

namespace fs = std::filesystem;

GameFolder::GameFolder() {
    std::string pattern = (fs::temp_directory_path() / "varnok-test-XXXXXX").string();
    // mkdtemp writes the chosen name over the X characters, so it needs a mutable buffer.
    folder = mkdtemp(pattern.data());
    fs::create_directory_symlink(fs::path(VARNOK_GAME_DIR) / "gfx", fs::path(folder) / "gfx");
    fs::create_directory_symlink(fs::path(VARNOK_GAME_DIR) / "sfx", fs::path(folder) / "sfx");
    previous = fs::current_path().string();
    fs::current_path(folder);
}

GameFolder::~GameFolder() {
    // Leaves the folder before deleting it. remove_all removes the links themselves, not the
    // directories they point to.
    fs::current_path(previous);
    std::error_code ignored;
    fs::remove_all(folder, ignored);
}

void openTestWindow(const unsigned char margin[3]) {
    static bool open = false;
    if (open) return;
    screenWidth = 320;
    screenHeight = 480;
    WindowRequest request;
    request.scale = 1;  // whatever the display, tests start from the logical screen
    if (margin) std::copy_n(margin, 3, request.margin);
    createWindow(request);
    setup2D();
    open = true;
}
