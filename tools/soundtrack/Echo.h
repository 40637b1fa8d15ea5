// A ping-pong echo a dotted eighth (three quarters of a beat) long: the mono send enters on the
// left, each repeat crosses to the other side, a little darker and at 38 % of the one before.
// Two lines of 9,923 samples, allocated once.
#pragma once

#include "tools/soundtrack/DelayLine.h"
#include "tools/soundtrack/Filters.h"

namespace soundtrack {

struct Echo {
    DelayLine lines[2];
    OnePole darken[2];
    float feedback = 0.38f;

    Echo();
    // Adds the echoes of the send into left and right.
    void process(const float* send, float* left, float* right, int count);
};

}  // namespace soundtrack
