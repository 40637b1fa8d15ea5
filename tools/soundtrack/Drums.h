// Drum voices, synthesised from sines and noise: kick, snare, clap, closed and open hi-hat, crash,
// tom and shaker. Each writes its mono signal (peaks near the velocity, at most about 1) into a
// buffer; the note number tunes only the tom, `tone` shifts weight or brightness.
#pragma once

#include "tools/soundtrack/Envelope.h"
#include "tools/soundtrack/Event.h"
#include "tools/soundtrack/Filters.h"
#include "tools/soundtrack/Noise.h"
#include "tools/soundtrack/Oscillators.h"

namespace soundtrack {

struct KickVoice {
    SineOsc body;
    float baseIncrement = 0.0f;
    float sweepIncrement = 0.0f;
    Decay sweep;
    Decay amp;
    Decay click;
    Noise noise;
    OnePole clickFilter;
    float velocity = 1.0f;
    float drive = 1.0f;

    // Seconds the voice sounds after its start; the level is then 60 dB down.
    static double tail(const Event& event) { return 6.9 * decay(event); }
    static double decay(const Event& event) { return 0.07 + 0.1 * event.tone; }
    void start(const Event& event, uint32_t seed);
    void render(float* out, int count);
};

struct SnareVoice {
    SineOsc low;
    SineOsc high;
    Decay body;
    Decay rattle;
    Noise noise;
    Svf filter;
    float velocity = 1.0f;

    static double tail(const Event& event) { return 6.9 * (0.075 + 0.1 * event.tone); }
    void start(const Event& event, uint32_t seed);
    void render(float* out, int count);
};

struct ClapVoice {
    Noise noise;
    Svf filter;
    float q = 1.4f;
    Decay room;
    int age = 0;
    float velocity = 1.0f;

    static double tail(const Event& event) { return 0.03 + 6.9 * (0.075 + 0.08 * event.tone); }
    void start(const Event& event, uint32_t seed);
    void render(float* out, int count);
};

// Six detuned square waves in the classic metallic ratios plus noise, band-passed high.
struct MetalVoice {
    // Plain (aliasing) squares on 32-bit phases: the aliases only add to the metal's noise.
    uint32_t phases[6] = {};
    uint32_t increments[6] = {};
    Noise noise;
    Svf colour;
    Svf air;
    Decay amp;
    float velocity = 1.0f;
    float noiseMix = 0.5f;
    float bandLevel = 1.0f;

    static double tail(double decay) { return 6.9 * decay; }
    void start(const Event& event, uint32_t seed, double decay, float centre);
    void render(float* out, int count);
};

struct TomVoice {
    SineOsc body;
    float baseIncrement = 0.0f;
    Decay sweep;
    Decay amp;
    float velocity = 1.0f;

    static double tail(const Event& event) { return 6.9 * (0.16 + 0.1 * event.tone); }
    void start(const Event& event, uint32_t seed);
    void render(float* out, int count);
};

struct ShakerVoice {
    Noise noise;
    Svf filter;
    Envelope amp;
    float velocity = 1.0f;

    static double tail(const Event&) { return 0.012 + 6.9 * 0.03; }
    void start(const Event& event, uint32_t seed);
    void render(float* out, int count);
};

}  // namespace soundtrack
