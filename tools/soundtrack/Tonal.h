// Pitched voices: bass (saw and square through a swept low-pass, with a sine under it), pad and
// brass (detuned saw stacks), lead (saws with delayed vibrato), pluck, and an FM bell. Mono
// output peaking near the velocity; the note sets the pitch, `tone` the brightness (and for the
// bass the weight). A voice holds for its event's length, then releases for tail() seconds.
#pragma once

#include "tools/soundtrack/Envelope.h"
#include "tools/soundtrack/Event.h"
#include "tools/soundtrack/Filters.h"
#include "tools/soundtrack/Oscillators.h"

namespace soundtrack {

struct BassVoice {
    static constexpr double kRelease = 0.04;
    SawOsc saw;
    SquareOsc square;
    SineOsc sub;
    Svf filter;
    Envelope amp;
    Decay sweep;
    float cutoff = 300.0f;
    float cutoffRange = 1000.0f;
    float drive = 1.0f;
    float velocity = 1.0f;
    int untilRetune = 0;

    static double tail(const Event&) { return 6.9 * kRelease; }
    void start(const Event& event, uint32_t seed);
    void render(float* out, int count);
};

// Three saws a few cents apart under one low-pass: `slow` gives the pad's swell, else the
// brass's bite (a fast filter opening that settles).
struct SawStackVoice {
    SawOsc saws[3];
    Svf filter;
    Envelope amp;
    Envelope bite;
    float cutoff = 1000.0f;
    float cutoffRange = 0.0f;
    float velocity = 1.0f;
    int untilRetune = 0;

    static constexpr double kPadRelease = 0.35;
    static constexpr double kBrassRelease = 0.07;
    static double tail(const Event& event);
    void start(const Event& event, uint32_t seed);
    void render(float* out, int count);
};

struct LeadVoice {
    static constexpr double kRelease = 0.11;
    SawOsc saws[2];
    SquareOsc square;
    SineOsc vibrato;
    Svf filter;
    Envelope amp;
    Decay brightness;
    float baseIncrement = 0.0f;
    float cutoff = 1500.0f;
    float velocity = 1.0f;
    // Semitones still to go on a slide into the note, and the factor that shrinks it a sample.
    float glide = 0.0f;
    float glideFactor = 0.0f;
    int age = 0;
    int untilRetune = 0;

    // Seconds for a slide to get within 1/e of the note.
    static constexpr double kGlide = 0.022;
    static double tail(const Event&) { return 6.9 * kRelease; }
    void start(const Event& event, uint32_t seed);
    void render(float* out, int count);
};

struct PluckVoice {
    static constexpr double kRelease = 0.06;
    SawOsc saw;
    SquareOsc square;
    Svf filter;
    Envelope amp;
    Decay sweep;
    float cutoff = 300.0f;
    float cutoffRange = 3000.0f;
    float velocity = 1.0f;
    int untilRetune = 0;

    static double tail(const Event& event) { return 6.9 * (kRelease + 0.1 * event.tone); }
    void start(const Event& event, uint32_t seed);
    void render(float* out, int count);
};

// Two-operator FM with an inharmonic modulator whose depth dies away: glassy bells. Built from
// its sidebands (carrier + k * modulator, weighted by Bessel functions of the depth) so that
// every partial above 20 kHz is left out instead of folding back as an alias.
struct BellVoice {
    static constexpr double kRelease = 0.35;
    // The modulator's frequency over the carrier's: inharmonic, so the bell sounds struck.
    static constexpr float kRatio = 3.5f;
    // Sidebands either side of the carrier; the next ones are 55 dB down at the deepest setting.
    static constexpr int kSidebands = 8;
    static constexpr int kPartials = 2 * kSidebands + 1;

    float phases[kPartials] = {};
    float increments[kPartials] = {};
    float weights[kPartials] = {};
    // Sideband order of each partial kept, and -1 for those mirrored below zero hertz.
    int orders[kPartials] = {};
    float signs[kPartials] = {};
    int partials = 0;
    Decay index;
    Envelope amp;
    float velocity = 1.0f;
    int untilReweigh = 0;

    static double tail(const Event&) { return 6.9 * kRelease; }
    void start(const Event& event, uint32_t seed);
    void render(float* out, int count);
};

}  // namespace soundtrack
