// Band-limited oscillators on a phase of 0 to 1 cycle: sawtooth and square with polyBLEP edges,
// and a polynomial sine (error below 4e-6). Output from -1 to 1; the increment (cycles per
// sample) must stay below 0.5. Inline and branch-light: they run once per sample per voice.
#pragma once

namespace soundtrack {

// Sine of 2*pi*phase for any phase in [0, 1).
inline float sineOfPhase(float phase) {
    float x = phase < 0.5f ? phase : phase - 1.0f;
    if (x > 0.25f) x = 0.5f - x;
    if (x < -0.25f) x = -0.5f - x;
    const float t = x * 6.28318530718f;
    const float t2 = t * t;
    return t * (1.0f + t2 * (-1.0f / 6 + t2 * (1.0f / 120 + t2 * (-1.0f / 5040 + t2 * (1.0f / 362880)))));
}

// Correction that rounds off a unit step at phase 0 over one sample either side.
inline float polyBlep(float t, float dt) {
    if (t < dt) {
        t /= dt;
        return t + t - t * t - 1.0f;
    }
    if (t > 1.0f - dt) {
        t = (t - 1.0f) / dt;
        return t * t + t + t + 1.0f;
    }
    return 0.0f;
}

inline float wrapPhase(float phase) {
    return phase >= 1.0f ? phase - 1.0f : phase;
}

struct SawOsc {
    float phase = 0.0f;
    float increment = 0.0f;

    float next() {
        const float value = 2.0f * phase - 1.0f - polyBlep(phase, increment);
        phase = wrapPhase(phase + increment);
        return value;
    }
};

struct SquareOsc {
    float phase = 0.0f;
    float increment = 0.0f;

    float next() {
        float value = phase < 0.5f ? 1.0f : -1.0f;
        value += polyBlep(phase, increment);
        value -= polyBlep(wrapPhase(phase + 0.5f), increment);
        phase = wrapPhase(phase + increment);
        return value;
    }
};

struct SineOsc {
    float phase = 0.0f;
    float increment = 0.0f;

    float next() {
        const float value = sineOfPhase(phase);
        phase = wrapPhase(phase + increment);
        return value;
    }
};

// Soft saturation: odd, monotonic, 1:1 near zero, tends to +-1.
inline float softClip(float x) {
    return x / (1.0f + (x < 0 ? -x : x));
}

}  // namespace soundtrack
