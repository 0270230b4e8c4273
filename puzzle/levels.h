#pragma once

constexpr int levelCount = 75;

// Level index i is shown to the player as level number i + 1.
extern const char* const LevelCatalogue[levelCount];

// A level string read into its grid: rows separated by "-", cells left to right.
struct LevelLayout {
    int rowCount = 0;
    int columnCount = 0;
    char cells[20][20] = {};
};
LevelLayout parseLevel(const char* levelString);
