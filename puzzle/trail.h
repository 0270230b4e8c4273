#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "puzzle/grid.h"
#include "puzzle/move.h"

// The boards a history passed, kept slide by slide, so that the way back from the
// board in play costs the length of that way and not of the history: a level may
// be resumed with millions of slides behind it. For each board it knows where the
// history first passed it, which is where the way back jumps to (the loop between
// is a detour).
class HistoryTrail {
public:
    // Starts anew from `current` with `history` behind it (linear in its length).
    void reset(const LetterGrid& current, const MoveHistory& history);
    // A slide was added to the history; `after` is the board it led to.
    void push(const LetterGrid& after);
    // The newest slide was taken off the history.
    void pop();
    // Whether it follows `history` up to `current` (anything that rewrote the history
    // outside push and pop calls for a reset).
    bool follows(const LetterGrid& current, const MoveHistory& history) const;

    // From the board in play to the goal, as withoutDetours would cut the slides of
    // the history undone, newest first, then `solution` from where the history
    // started: nothing when that is longer than `limit`.
    std::vector<Move> wayBack(const MoveHistory& history, std::span<const Move> solution, size_t limit) const;

private:
    void add(uint64_t key);
    uint32_t* slotOf(uint64_t key);
    const uint32_t* slotOf(uint64_t key) const;
    void grow();

    LetterGrid first;              // the board before the oldest slide
    std::vector<uint64_t> boards;  // the key of each board passed, the first one at 0
    // Open addressing on the boards' keys: slot = the place where the board was first
    // passed + 1, 0 for empty. Only the newest place is ever removed, so the table
    // is always what adding the places in order makes.
    std::vector<uint32_t> slots;
};

// A key for the letters of a board: equal letters give equal keys.
uint64_t boardKey(const LetterGrid& grid);
