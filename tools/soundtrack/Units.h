// Time and pitch units of the soundtrack: 44,100 samples a second, 200 beats a minute (exactly
// 13,230 samples a beat), pitch as MIDI note numbers (69 = A4 = 440 Hz, fractions allowed).
// Sample positions are 64-bit counts from the start of the song; beats may be fractional.
#pragma once

#include <cmath>
#include <cstdint>

namespace soundtrack {

constexpr int kSampleRate = 44100;
constexpr int kSamplesPerBeat = 13230;
constexpr float kPi = 3.14159265358979f;

inline int64_t beatToSample(double beat) {
    return std::llround(beat * kSamplesPerBeat);
}

inline int64_t secondsToSamples(double seconds) {
    return std::llround(seconds * kSampleRate);
}

inline double midiToHz(double note) {
    return 440.0 * std::exp2((note - 69.0) / 12.0);
}

// Phase increment per sample (in cycles) of a frequency in hertz.
inline float hzToIncrement(double hz) {
    return static_cast<float>(hz / kSampleRate);
}

// Multiplier per sample that lets a level fall to 1/e in `seconds`.
inline float decayPerSample(double seconds) {
    return static_cast<float>(std::exp(-1.0 / (seconds * kSampleRate)));
}

}  // namespace soundtrack
