// The 512-value magnitude spectrum of the music at a frame: the 1024 mono frames ((L + R) / 2)
// that end there, Hann-windowed, as 2|X[k]| / sum(window) for k = 0..511, clamped to 0..1, so a
// full-scale sine reads about 1.0 in its bin (bin k covers k * 44100 / 1024 Hz). No smoothing:
// the same frame always gives the same values.
#pragma once

#include <cstdint>

#include "ports/AudioService.h"

class PcmStore;
struct kiss_fftr_state;

class SpectrumAnalyser {
public:
    static constexpr int kWindow = 1024;

    SpectrumAnalyser();
    ~SpectrumAnalyser();
    SpectrumAnalyser(const SpectrumAnalyser&) = delete;
    SpectrumAnalyser& operator=(const SpectrumAnalyser&) = delete;

    // Frames before the store's start or past its published end count as silence.
    void compute(const PcmStore& pcm, int64_t endFrame, float out[kSpectrumSize]);

private:
    kiss_fftr_state* config;
    float window[kWindow];
    float windowSum;
    int16_t frames[kWindow * 2];
    float input[kWindow];
};
