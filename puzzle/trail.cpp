#include "puzzle/trail.h"

#include <algorithm>

uint64_t boardKey(const LetterGrid& grid) {
    // FNV-1a over the cells in use, then a strong final mix.
    uint64_t key = 0xcbf29ce484222325ull ^ static_cast<uint64_t>(grid.rowCount * 16 + grid.columnCount);
    for (int r = 0; r < grid.rowCount; ++r)
        for (int c = 0; c < grid.columnCount; ++c)
            key = (key ^ static_cast<unsigned char>(grid.cells[r][c])) * 0x100000001b3ull;
    key ^= key >> 31;
    key *= 0x7fb5d329728ea185ull;
    key ^= key >> 27;
    key *= 0x81dadef4bc2dd44dull;
    return key ^ (key >> 33);
}

uint32_t* HistoryTrail::slotOf(uint64_t key) {
    return const_cast<uint32_t*>(static_cast<const HistoryTrail*>(this)->slotOf(key));
}

// The slot holding `key`'s first place, or the empty one where it would go.
const uint32_t* HistoryTrail::slotOf(uint64_t key) const {
    const size_t mask = slots.size() - 1;
    for (size_t i = key & mask;; i = (i + 1) & mask) {
        const uint32_t& slot = slots[i];
        if (slot == 0 || boards[slot - 1] == key) return &slot;
    }
}

void HistoryTrail::grow() {
    std::vector<uint32_t> old(std::max<size_t>(16, slots.size() * 2));
    old.swap(slots);
    // Again in the order they came, so that the table is what adding them one by one
    // made, and taking off the newest leaves it as it was before that one came.
    std::erase(old, 0u);
    std::sort(old.begin(), old.end());
    for (uint32_t slot : old) *slotOf(boards[slot - 1]) = slot;
}

void HistoryTrail::add(uint64_t key) {
    boards.push_back(key);
    // At most half full, so that probes stay short.
    if (2 * boards.size() > slots.size()) grow();
    uint32_t* slot = slotOf(key);
    if (*slot == 0) *slot = static_cast<uint32_t>(boards.size());
}

void HistoryTrail::reset(const LetterGrid& current, const MoveHistory& history) {
    boards.clear();
    slots.clear();
    first = current;
    for (auto move = history.rbegin(); move != history.rend(); ++move) applyMove(first, inverse(*move));
    LetterGrid at = first;
    boards.reserve(history.size() + 1);
    add(boardKey(at));
    for (const Move& move : history) {
        applyMove(at, move);
        add(boardKey(at));
    }
}

void HistoryTrail::push(const LetterGrid& after) { add(boardKey(after)); }

void HistoryTrail::pop() {
    if (boards.size() <= 1) return;
    // The newest board was added last: where this was its first place, emptying its
    // slot undoes its adding (no later key can have probed past it).
    uint32_t* slot = slotOf(boards.back());
    if (*slot == boards.size()) *slot = 0;
    boards.pop_back();
}

bool HistoryTrail::follows(const LetterGrid& current, const MoveHistory& history) const {
    return boards.size() == history.size() + 1 && boards.back() == boardKey(current);
}

std::vector<Move> HistoryTrail::wayBack(const MoveHistory& history, std::span<const Move> solution,
                                        size_t limit) const {
    // The boards the solution passes from where the history started, and the last
    // place of each: a board in play that the solution passes jumps onto it there.
    std::vector<std::pair<uint64_t, size_t>> onSolution;
    LetterGrid at = first;
    for (size_t i = 0; i < solution.size(); ++i) {
        applyMove(at, solution[i]);
        onSolution.emplace_back(boardKey(at), i + 1);
    }
    auto solutionPlace = [&](uint64_t key) {
        for (auto it = onSolution.rbegin(); it != onSolution.rend(); ++it)
            if (it->first == key) return it->second;
        return size_t{0};
    };
    std::vector<Move> kept;
    auto keepSolutionFrom = [&](size_t from) {
        if (kept.size() + solution.size() - from > limit) return std::vector<Move>{};
        kept.insert(kept.end(), solution.begin() + static_cast<std::ptrdiff_t>(from), solution.end());
        return std::move(kept);
    };
    size_t place = boards.size() - 1;
    for (;;) {
        const uint64_t key = boards[place];
        if (size_t onIt = solutionPlace(key)) return keepSolutionFrom(onIt);
        const uint32_t firstPlace = *slotOf(key) - 1;
        if (firstPlace == 0) return keepSolutionFrom(0);
        if (kept.size() == limit) return {};
        kept.push_back(inverse(history[firstPlace - 1]));
        place = firstPlace - 1;
    }
}
