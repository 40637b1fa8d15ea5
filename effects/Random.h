// The show's random generator: a linear congruential generator (state * 214013 + 2531011 mod
// 2^32) whose draws run from 0 to 32767. The show owns one and hands it to every effect that
// draws from it, so their draws interleave in one sequence; the fires and the fountain reseed it.
#pragma once

#include <cstdint>

class Random {
public:
    explicit Random(uint32_t seed = 1) : state(seed) {}

    void seed(uint32_t value) { state = value; }
    // 0..32767.
    int next() {
        state = state * 214013u + 2531011u;
        return static_cast<int>((state >> 16) & 32767u);
    }

    uint32_t state;  // the whole 32 bits
};
