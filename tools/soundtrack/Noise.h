// White noise from a 32-bit xorshift generator: values evenly spread over -1 to 1. Each voice
// owns one, seeded from its event, so a render is the same every time and in every section.
// Not for statistics: the period is 2^32 - 1 and the low bits are weak.
#pragma once

#include <cstdint>

namespace soundtrack {

struct Noise {
    uint32_t state = 0x9E3779B9u;

    void seed(uint32_t value) {
        state = value * 2654435761u + 0x6D2B79F5u;
        if (state == 0) state = 1;
    }

    float next() {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return static_cast<float>(static_cast<int32_t>(state)) * (1.0f / 2147483648.0f);
    }
};

}  // namespace soundtrack
