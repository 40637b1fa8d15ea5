/*
 * Builds the periodic Hann window and a kissfft real-input plan once, then each compute reads the
 * 1024 stereo frames ending at endFrame, averages each pair to mono, scales to -1..1, windows,
 * transforms and turns the first 512 bins into scaled magnitudes. The destructor frees the plan.
 */
#include "audio/SpectrumAnalyser.h"

#include <kissfft/kiss_fftr.h>

#include <cmath>

#include "audio/PcmStore.h"

SpectrumAnalyser::SpectrumAnalyser() : config(kiss_fftr_alloc(kWindow, 0, nullptr, nullptr)), windowSum(0.0f) {
    const double pi = std::acos(-1.0);
    double sum = 0.0;
    // The periodic Hann window: its sum is exactly half the window length.
    for (int n = 0; n < kWindow; ++n) {
        const double w = 0.5 - 0.5 * std::cos(2.0 * pi * n / kWindow);
        window[n] = static_cast<float>(w);
        sum += w;
    }
    windowSum = static_cast<float>(sum);
}

SpectrumAnalyser::~SpectrumAnalyser() {
    kiss_fftr_free(config);
}

void SpectrumAnalyser::compute(const PcmStore& pcm, int64_t endFrame, float out[kSpectrumSize]) {
    pcm.read(endFrame - kWindow, kWindow, frames);
    for (int n = 0; n < kWindow; ++n) {
        const float mono = (static_cast<float>(frames[2 * n]) + static_cast<float>(frames[2 * n + 1])) * 0.5f;
        input[n] = mono / 32768.0f * window[n];
    }
    kiss_fft_cpx bins[kWindow / 2 + 1];
    kiss_fftr(config, input, bins);
    // The sum is 512 for 1024 points, so scale is 2/512; the factor 2 restores the half of a real
    // sine's energy that sits in the mirrored negative-frequency bins.
    const float scale = 2.0f / windowSum;
    for (int k = 0; k < kSpectrumSize; ++k) {
        const float magnitude = std::sqrt(bins[k].r * bins[k].r + bins[k].i * bins[k].i) * scale;
        out[k] = magnitude < 0.0f ? 0.0f : (magnitude > 1.0f ? 1.0f : magnitude);
    }
}
