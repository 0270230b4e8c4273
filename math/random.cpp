/*
 * Draws random integers from one shared generator, so every call shifts what later callers get.
 */
#include "math/random.h"

#include <random>

static std::mt19937 generator;

void seedRandom(uint32_t seed) {
    const uint32_t key[4] = {seed, 0x234, 0x345, 0x456};
    InitByArraySeed sequence(key, 4);
    generator.seed(sequence);
}

int32_t nextRandom() { return static_cast<int32_t>(generator() >> 1); }
