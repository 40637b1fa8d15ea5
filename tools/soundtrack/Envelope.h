// ADSR amplitude envelope, one value a sample from 0 to 1: a linear attack, an exponential fall
// to the sustain level, and an exponential release once the gate (in samples) has passed. Times
// are in seconds; decay and release are time constants (the level falls to 1/e in that time).
#pragma once

#include <cstdint>

namespace soundtrack {

struct Envelope {
    float level = 0.0f;
    float attackStep = 1.0f;
    float decayFactor = 0.0f;
    float sustain = 1.0f;
    float releaseFactor = 0.0f;
    int64_t gate = 0;
    int64_t age = 0;
    bool attacking = true;

    void start(double attack, double decay, float sustainLevel, double release, int64_t gateSamples);

    float next() {
        if (age++ >= gate) {
            level *= releaseFactor;
        } else if (attacking) {
            level += attackStep;
            if (level >= 1.0f) {
                level = 1.0f;
                attacking = false;
            }
        } else {
            level = sustain + (level - sustain) * decayFactor;
        }
        return level;
    }
};

// A plain exponential fall from 1: for drums, plucks and filter sweeps.
struct Decay {
    float level = 1.0f;
    float factor = 0.0f;

    void start(double seconds, float from = 1.0f);
    float next() {
        const float value = level;
        level *= factor;
        return value;
    }
};

}  // namespace soundtrack
