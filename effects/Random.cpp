/*
 * A file-wide generator state, apart from any Random object, stepped the same way.
 */
#include "effects/Random.h"

namespace {
uint32_t state = 1;
}

void seedRandom(uint32_t seed) { state = seed; }

int nextRandom() {
    state = state * 214013u + 2531011u;
    return static_cast<int>((state >> 16) & 32767u);
}

uint32_t randomState() { return state; }
