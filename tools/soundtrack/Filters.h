// Filters for the voices and the mix: a state-variable filter (trapezoidal, stable at any
// setting, low/band/high-pass at once) and a one-pole low-pass. Cutoffs in hertz, clamped to
// 10 Hz .. 0.45 of the sample rate; tuning the SVF costs a tan(), so moving filters retune rarely.
#pragma once

namespace soundtrack {

// Moving filters retune once per this many samples: a tan() per sample would dominate.
constexpr int kRetuneInterval = 16;

struct Svf {
    float k = 1.0f;
    float a1 = 0.0f;
    float a2 = 0.0f;
    float a3 = 0.0f;
    float ic1 = 0.0f;
    float ic2 = 0.0f;
    float low = 0.0f;
    float band = 0.0f;
    float high = 0.0f;

    // q: 0.5 is gentle, 0.707 flat, above 2 rings.
    void tune(float hz, float q);

    void process(float input) {
        const float v3 = input - ic2;
        const float v1 = a1 * ic1 + a2 * v3;
        const float v2 = ic2 + a2 * ic1 + a3 * v3;
        ic1 = 2.0f * v1 - ic1;
        ic2 = 2.0f * v2 - ic2;
        low = v2;
        band = v1;
        high = input - k * v1 - v2;
    }
};

struct OnePole {
    float coefficient = 1.0f;
    float state = 0.0f;

    void tune(float hz);
    float lowPass(float input) {
        state += coefficient * (input - state);
        return state;
    }
};

}  // namespace soundtrack
