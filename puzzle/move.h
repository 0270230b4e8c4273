#pragma once

#include <cstdint>
#include <deque>

#include "math/vec.h"

// Up and Down move a column, Left and Right a row.
using Direction = int32_t;
constexpr Direction Up = 0;
constexpr Direction Down = 1;
constexpr Direction Left = 2;
constexpr Direction Right = 3;

constexpr bool movesRow(Direction direction) { return direction == Left || direction == Right; }

// One recorded slide: the cell the press began on (x column, y row) and its direction.
struct Move {
    ivec2 cell;
    Direction direction = Up;
};
static_assert(sizeof(Move) == 12, "a Move is stored as three 32-bit words");

// Oldest slide at the front, newest at the back.
using MoveHistory = std::deque<Move>;
