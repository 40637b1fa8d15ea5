// Transition effects: the riser (noise through a band-pass climbing from 300 Hz to 9 kHz and
// swelling over the event's length, cut at its end) and the impact (a sine falling from 90 to
// 35 Hz that rings out). Mono, peaking near the velocity.
#pragma once

#include "tools/soundtrack/Envelope.h"
#include "tools/soundtrack/Event.h"
#include "tools/soundtrack/Filters.h"
#include "tools/soundtrack/Noise.h"
#include "tools/soundtrack/Oscillators.h"

namespace soundtrack {

struct RiserVoice {
    Noise noise;
    Svf filter;
    int age = 0;
    int length = 1;
    float velocity = 1.0f;
    float q = 2.0f;
    float bandLevel = 1.0f;
    int untilRetune = 0;

    static double tail(const Event&) { return 0.02; }
    void start(const Event& event, uint32_t seed);
    void render(float* out, int count);
};

struct ImpactVoice {
    SineOsc body;
    float baseIncrement = 0.0f;
    Decay sweep;
    Decay amp;
    float velocity = 1.0f;

    static double tail(const Event&) { return 6.9 * 0.55; }
    void start(const Event& event, uint32_t seed);
    void render(float* out, int count);
};

}  // namespace soundtrack
