#pragma once

#include <vector>

#include "progress/record.h"

// The game prints its grids after every slide; while measuring, that goes to
// /dev/null (the formatting is still paid for), and the benchmark's own report
// keeps the real standard output.
void silenceGameOutput();

// The first level of each distinct grid shape, in catalogue order.
std::vector<int> firstLevelOfEachShape();

// A record in which every level is unfinished with a history, the histories
// totalling `totalMoves` slides, each one a slide the level's grid allows.
ProgressRecord recordWithHistories(int totalMoves);
