#pragma once

#include <cstdint>

// The one MT19937 generator. Seeding restarts the sequence from the key
// {seed, 0x234, 0x345, 0x456}, so a fixed seed always gives the same draws.
void seedRandom(uint32_t seed);

// The next output shifted right by one: 0 to 2^31 - 1, safe for remainders.
int32_t nextRandom();

// The reference init_by_array seeding as a seed sequence for std::mt19937.
class InitByArraySeed {
public:
    using result_type = uint32_t;
    InitByArraySeed(const uint32_t* key, int length) : key(key), length(length) {}
    template <class It>
    void generate(It begin, It end) const;

private:
    const uint32_t* key;
    int length;
};

template <class It>
void InitByArraySeed::generate(It begin, It end) const {
    constexpr int n = 624;
    uint32_t mt[n];
    mt[0] = 19650218u;
    for (int i = 1; i < n; ++i) mt[i] = 1812433253u * (mt[i - 1] ^ (mt[i - 1] >> 30)) + static_cast<uint32_t>(i);
    int i = 1;
    int j = 0;
    for (int k = (n > length ? n : length); k; --k) {
        mt[i] = (mt[i] ^ ((mt[i - 1] ^ (mt[i - 1] >> 30)) * 1664525u)) + key[j] + static_cast<uint32_t>(j);
        ++i;
        ++j;
        if (i >= n) {
            mt[0] = mt[n - 1];
            i = 1;
        }
        if (j >= length) j = 0;
    }
    for (int k = n - 1; k; --k) {
        mt[i] = (mt[i] ^ ((mt[i - 1] ^ (mt[i - 1] >> 30)) * 1566083941u)) - static_cast<uint32_t>(i);
        ++i;
        if (i >= n) {
            mt[0] = mt[n - 1];
            i = 1;
        }
    }
    mt[0] = 0x80000000u;
    int w = 0;
    for (It it = begin; it != end && w < n; ++it) *it = mt[w++];
}

// A small generator of our own for anything that must come out the same on every
// machine and standard library (fresh puzzles): splitmix64, integers only.
class SplitMix64 {
public:
    explicit SplitMix64(uint64_t seed) : state(seed) {}
    uint64_t next() {
        uint64_t z = (state += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    // 0 to bound - 1 (bound > 0); the slight bias of a remainder does not matter here,
    // only that it is the same everywhere.
    uint32_t below(uint32_t bound) { return static_cast<uint32_t>(next() % bound); }

private:
    uint64_t state;
};
