// The show's one random generator, shared process-wide: a linear congruential generator
// (state * 214013 + 2531011 mod 2^32) whose draws run from 0 to 32767. Seeded by the fires
// and then by the fountain; tests reseed it through seedRandom().
#pragma once

#include <cstdint>

void seedRandom(uint32_t seed);
int nextRandom();
uint32_t randomState();
