// A fixed-length delay: read() gives the sample written `length` writes ago (zero until then).
// The buffer is allocated once, at construction; the length must be at least 1.
#pragma once

#include <cstddef>
#include <vector>

namespace soundtrack {

struct DelayLine {
    std::vector<float> buffer;
    int position = 0;

    explicit DelayLine(int length) : buffer(static_cast<size_t>(length), 0.0f) {}
    float read() const { return buffer[static_cast<size_t>(position)]; }
    void write(float value) {
        buffer[static_cast<size_t>(position)] = value;
        if (++position == static_cast<int>(buffer.size())) position = 0;
    }
};

}  // namespace soundtrack
