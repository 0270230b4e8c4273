#pragma once

#include <string>
#include <vector>

#include "progress/record.h"

// The save file, relative to the working directory.
extern const char* const saveFileName;

// The record as the save file holds it: header words, slots, then each level's
// move count and moves, all little-endian.
std::vector<unsigned char> serializeProgress(const ProgressRecord& record);

// Reads a save file's bytes into `record`. Damaged parts are not taken: a file too
// short for the header and slots leaves the record as it was; a level whose board,
// flags or moves are out of range starts fresh. Returns "" when everything was
// taken, else what was reset.
std::string parseProgress(const std::vector<unsigned char>& bytes, ProgressRecord& record);

// Replaces the save file whole (a crash mid-way leaves the old or the new file).
// On failure it says so on standard error and the old file stays.
void saveProgress();

// Reads the save file if there is one; says so on standard error if it was damaged.
void loadProgress();
