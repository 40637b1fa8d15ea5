/*
 * Measures rendered stereo against the score: averaged spectra of the mono mix, band sums in dB,
 * the median of short-term loudness values, and drum fills. fills finds fill beats with isFillBeat
 * and compares each one's band power with the same beat in the three bars before, using
 * averagedSpectrum and bandSum. It then merges consecutive fill beats into one Fill and finds the
 * longest gap between heard ones. Each spectrum call allocates and frees its own FFT setup.
 */
#include "tools/soundtrack/Listening.h"

#include <kissfft/kiss_fftr.h>

#include <algorithm>
#include <cmath>

#include "tools/soundtrack/Units.h"

namespace soundtrack::listening {

namespace {
// kStep is 100 ms of samples, and kShortTermSteps makes a 3 s window; these match the same
// constants in Measure.cpp, whose short-term values medianShortTerm indexes.
constexpr int kStep = kSampleRate / 10;
constexpr int kShortTermSteps = 30;
constexpr int kFft = 4096;

// Power per bin of the mono mix over [fromSample, toSample): Hann frames of kFft every half
// frame, averaged; a stretch shorter than a frame is zero-padded into one.
std::vector<double> averagedSpectrum(const std::vector<float>& stereo, int64_t fromSample, int64_t toSample) {
    const int64_t frames = static_cast<int64_t>(stereo.size() / 2);
    fromSample = std::max<int64_t>(0, fromSample);
    toSample = std::min(toSample, frames);
    std::vector<double> power(kFft / 2 + 1, 0.0);
    if (toSample <= fromSample) return power;
    kiss_fftr_cfg config = kiss_fftr_alloc(kFft, 0, nullptr, nullptr);
    std::vector<float> window(kFft), input(kFft);
    std::vector<kiss_fft_cpx> output(kFft / 2 + 1);
    double windowPower = 0.0;
    for (int i = 0; i < kFft; ++i) {
        window[static_cast<size_t>(i)] = static_cast<float>(0.5 - 0.5 * std::cos(2.0 * kPi * i / kFft));
        windowPower += static_cast<double>(window[static_cast<size_t>(i)]) * window[static_cast<size_t>(i)];
    }
    int count = 0;
    // The count == 0 clause runs one frame even when the stretch is shorter than kFft, so count is
    // never zero in the division below.
    for (int64_t start = fromSample; count == 0 || start + kFft <= toSample; start += kFft / 2) {
        for (int i = 0; i < kFft; ++i) {
            const int64_t at = start + i;
            const float mono =
                at < toSample ? 0.5f * (stereo[static_cast<size_t>(2 * at)] + stereo[static_cast<size_t>(2 * at + 1)])
                              : 0.0f;
            input[static_cast<size_t>(i)] = mono * window[static_cast<size_t>(i)];
        }
        kiss_fftr(config, input.data(), output.data());
        for (size_t k = 0; k < output.size(); ++k)
            power[k] += static_cast<double>(output[k].r) * output[k].r + static_cast<double>(output[k].i) * output[k].i;
        ++count;
    }
    kiss_fftr_free(config);
    // Averaging over the frames and dividing by the window's energy and the sample rate gives
    // power per hertz in each bin.
    for (double& p : power) p /= count * windowPower * kSampleRate;
    return power;
}

// Sum and count of the bins whose centre lies in [lowHz, highHz).
double bandSum(const std::vector<double>& power, double lowHz, double highHz, int& bins) {
    const double binHz = static_cast<double>(kSampleRate) / kFft;
    double sum = 0.0;
    bins = 0;
    for (size_t k = 0; k < power.size(); ++k) {
        const double hz = static_cast<double>(k) * binHz;
        if (hz < lowHz || hz >= highHz) continue;
        sum += power[k];
        ++bins;
    }
    return sum;
}

double db(double power) {
    // The 1e-20 floor turns silence into -200 dB rather than minus infinity.
    return 10.0 * std::log10(std::max(power, 1e-20));
}

bool isFillBeat(const Score& score, int beat, bool& tom) {
    const int64_t from = beatToSample(beat), to = beatToSample(beat + 1);
    int hits = 0;
    tom = false;
    for (const Event& e : score.events) {
        if (e.start < from || e.start >= to) continue;
        if (e.instrument == Instrument::Tom) tom = true;
        const bool skin = e.instrument == Instrument::Snare || e.instrument == Instrument::Clap;
        // Only snare and clap hits above velocity 0.4 count, so ghost notes never make a fill; a
        // single tom marks one on its own.
        if (skin && e.velocity > 0.4f) ++hits;
    }
    return tom || hits >= 3;
}
}  // namespace

double medianShortTerm(const std::vector<double>& shortTerm, int64_t fromSample, int64_t toSample) {
    std::vector<double> inside;
    for (size_t i = 0; i < shortTerm.size(); ++i) {
        const int64_t end = static_cast<int64_t>(i + 1) * kStep;
        // The value at index i covers the 3 s that end at (i + 1) * kStep, and it is taken only if
        // that whole window lies in the stretch.
        if (end - static_cast<int64_t>(kShortTermSteps) * kStep >= fromSample && end <= toSample)
            inside.push_back(shortTerm[i]);
    }
    if (inside.empty()) {
        // Example: toSample 22,050 with kStep 4,410 picks index 4, the last whole step before the
        // end.
        const int64_t last = toSample / kStep - 1;
        return last >= 0 && last < static_cast<int64_t>(shortTerm.size()) ? shortTerm[static_cast<size_t>(last)]
                                                                          : -70.0;
    }
    std::sort(inside.begin(), inside.end());
    const size_t mid = inside.size() / 2;
    return inside.size() % 2 == 1 ? inside[mid] : 0.5 * (inside[mid - 1] + inside[mid]);
}

double bandDensityDb(const std::vector<float>& stereo, int64_t fromSample, int64_t toSample, double lowHz,
                     double highHz) {
    int bins = 0;
    const double sum = bandSum(averagedSpectrum(stereo, fromSample, toSample), lowHz, highHz, bins);
    return db(bins > 0 ? sum / bins : 0.0);
}

double bandEnergyDb(const std::vector<float>& stereo, int64_t fromSample, int64_t toSample, double lowHz,
                    double highHz) {
    int bins = 0;
    // Multiplying the bin sum by the bin width gives the band's total power rather than a
    // per-hertz mean.
    return db(bandSum(averagedSpectrum(stereo, fromSample, toSample), lowHz, highHz, bins) *
              (static_cast<double>(kSampleRate) / kFft));
}

FillReport fills(const Score& score, const std::vector<float>& stereo, double fromBeat, double toBeat,
                 double stereoStartBeat) {
    // Beats count from the song's start; offset maps them into stereo, which begins at
    // stereoStartBeat.
    const int64_t offset = beatToSample(stereoStartBeat);
    const auto beatEnergy = [&](int beat, double low, double high) {
        const int64_t from = beatToSample(beat) - offset;
        int bins = 0;
        return bandSum(averagedSpectrum(stereo, from, from + kSamplesPerBeat), low, high, bins);
    };
    // A beat's rise over the same beat of the three bars before, in the fill's band.
    const auto contrast = [&](int beat, bool tom) {
        const double low = tom ? 70.0 : 2000.0, high = tom ? 300.0 : 8000.0;
        double before = 0.0;
        // The mean band power of the same beat one, two and three bars (four beats each) earlier.
        for (int bar = 1; bar <= 3; ++bar) before += beatEnergy(beat - 4 * bar, low, high) / 3.0;
        return db(beatEnergy(beat, low, high)) - db(before);
    };

    FillReport report;
    const int first = static_cast<int>(std::ceil(fromBeat - 1e-9));
    bool previous = false;
    for (int beat = first; beat + 1 <= toBeat + 1e-9; ++beat) {
        bool tom = false;
        // A fill beat needs three whole bars of audio before it: with stereoStartBeat 0, beats
        // below 12 are skipped, so contrast never reads before the buffer.
        const bool fill = isFillBeat(score, beat, tom) && beat - 12 >= stereoStartBeat - 1e-9;
        if (fill) {
            const double rise = contrast(beat, tom);
            // A fill beat after a non-fill beat opens a new Fill; later beats in the run extend it
            // and raise its contrast to their largest rise.
            if (!previous) report.fills.push_back(Fill{beat, 0, rise, false});
            Fill& f = report.fills.back();
            ++f.beats;
            f.contrastDb = std::max(f.contrastDb, rise);
            f.heard = f.contrastDb >= kAudibleFillDb;
        }
        previous = fill;
    }
    int lastHeard = -1;
    for (const Fill& f : report.fills) {
        if (!f.heard) continue;
        ++report.heard;
        // Gaps run between the first beats of heard fills; unheard fills neither open nor close
        // one.
        if (lastHeard >= 0 && f.beat - lastHeard > report.longestGapBeats) {
            report.longestGapBeats = f.beat - lastHeard;
            report.longestGapFrom = lastHeard;
        }
        lastHeard = f.beat;
    }
    return report;
}

}  // namespace soundtrack::listening
