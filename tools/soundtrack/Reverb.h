// A plate-like stereo reverb: eight damped feedback combs and four all-passes per side (the
// right side's delays a little longer, for width), fed from a mono send. Decay about 2 s; the
// delay lines (about 30k samples) are allocated once, at construction.
#pragma once

#include <vector>

#include "tools/soundtrack/DelayLine.h"

namespace soundtrack {

struct Comb {
    DelayLine line;
    float store = 0.0f;

    explicit Comb(int length) : line(length) {}
    float process(float input, float feedback, float damping) {
        const float output = line.read();
        store = output + damping * (store - output);
        line.write(input + store * feedback);
        return output;
    }
};

struct AllPass {
    DelayLine line;

    explicit AllPass(int length) : line(length) {}
    float process(float input) {
        const float delayed = line.read();
        line.write(input + delayed * 0.5f);
        return delayed - input;
    }
};

struct Reverb {
    std::vector<Comb> combs[2];
    std::vector<AllPass> allPasses[2];
    float feedback = 0.84f;
    float damping = 0.3f;

    Reverb();
    // Adds the reverberated send into left and right.
    void process(const float* send, float* left, float* right, int count);
};

}  // namespace soundtrack
