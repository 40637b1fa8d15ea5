// Repeatable pseudo-random numbers for speckle and stars: a pure function of position and
// seed (no state), so every run of the generator draws the same pixels.
#pragma once

#include <cstdint>

// A well-mixed 32-bit value for (x, y, seed).
uint32_t hashNoise(int x, int y, uint32_t seed);

// hashNoise scaled to [0, 1).
double unitNoise(int x, int y, uint32_t seed);
