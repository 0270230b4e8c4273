#pragma once

// The solver's sets of boards, kept by their keys: a table with a distance each, and
// a larger set of keys alone for the layer past the table.

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <vector>

#include "puzzle/search_position.h"

namespace solving {

// A set of boards, each with a small number (a distance), kept by their keys.
class KeyTable {
public:
    // The number kept with `k`, or -1 when `k` is not in the table.
    int find(const Keys& k) const {
        if (slots.empty()) return -1;
        for (size_t i = k.a & mask;; i = (i + 1) & mask) {
            const Slot& slot = slots[i];
            if (slot.tagged == 0) return -1;
            if (slot.a == k.a && (slot.tagged >> 5) == (k.b >> 5)) return static_cast<int>(slot.tagged & 31) - 1;
        }
    }

    // Brings the slot a lookup of `k` starts at toward the cache.
    void prefetch(const Keys& k) const {
        if (!slots.empty()) __builtin_prefetch(&slots[k.a & mask]);
    }

    // Adds `k` with `value` (0..30) unless it is there already; says whether it was added.
    bool insert(const Keys& k, int value) {
        if (2 * (used + 1) > slots.size()) grow();
        const uint64_t tagged = (k.b >> 5 << 5) | static_cast<uint64_t>(value + 1);
        for (size_t i = k.a & mask;; i = (i + 1) & mask) {
            Slot& slot = slots[i];
            if (slot.tagged == 0) {
                slot = Slot{k.a, tagged};
                ++used;
                return true;
            }
            if (slot.a == k.a && (slot.tagged >> 5) == (k.b >> 5)) return false;
        }
    }

    size_t size() const { return used; }

    // Empties the table and keeps its memory, for the next use.
    void clear() {
        std::fill(slots.begin(), slots.end(), Slot{});
        used = 0;
    }

private:
    struct Slot {
        uint64_t a = 0;
        uint64_t tagged = 0;  // the second key without its low five bits, then the value + 1; 0 is empty
    };
    std::vector<Slot> slots;
    size_t mask = 0;
    size_t used = 0;

    void grow() {
        std::vector<Slot> old = std::move(slots);
        slots.assign(std::max<size_t>(1024, old.size() * 2), Slot{});
        mask = slots.size() - 1;
        for (const Slot& slot : old) {
            if (slot.tagged == 0) continue;
            size_t i = slot.a & mask;
            while (slots[i].tagged != 0) i = (i + 1) & mask;
            slots[i] = slot;
        }
    }
};

// A large set of boards kept as one 64-bit key each, sorted in parts by their top
// bits with an index of where each run of the next bits begins (about four keys a
// run): 8 bytes a board and two cache misses a lookup. Two boards can share a key,
// so a match may be false: whoever asks must check it.
class KeySet {
public:
    static constexpr int partCount = 8;
    static int partOf(uint64_t k) { return static_cast<int>(k >> 61); }

    // `keysOf(part, add)` calls `add` with every key of that part (partOf); one part
    // is held unsorted at a time.
    template <typename Producer>
    void build(Producer&& keysOf) {
        for (int p = 0; p < partCount; ++p) {
            Part& part = parts[p];
            keysOf(p, [&](uint64_t k) { part.keys.push_back(k); });
            std::sort(part.keys.begin(), part.keys.end());
            part.keys.erase(std::unique(part.keys.begin(), part.keys.end()), part.keys.end());
            part.keys.shrink_to_fit();
            part.shift = 64 - std::clamp(static_cast<int>(std::bit_width(part.keys.size() / 4)), 1, 28);
            part.starts.assign((size_t(1) << (64 - part.shift)) + 1, 0);
            for (uint64_t k : part.keys) ++part.starts[part.run(k) + 1];
            for (size_t r = 1; r < part.starts.size(); ++r) part.starts[r] += part.starts[r - 1];
        }
    }

    bool contains(uint64_t k) const {
        const Part& part = parts[partOf(k)];
        if (part.keys.empty()) return false;
        const size_t r = part.run(k);
        const auto begin = part.keys.begin() + part.starts[r], end = part.keys.begin() + part.starts[r + 1];
        return std::find(begin, end, k) != end;
    }

    void clear() { *this = KeySet(); }

private:
    struct Part {
        std::vector<uint64_t> keys;
        std::vector<uint32_t> starts;  // where each run begins, and the end
        int shift = 63;
        size_t run(uint64_t k) const { return (k << 3) >> shift; }
    };
    std::array<Part, partCount> parts;
};

}  // namespace solving
