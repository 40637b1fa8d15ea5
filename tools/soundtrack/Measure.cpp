/*
 * Measures rendered interleaved stereo and the score: BS.1770 loudness (short-term, per section,
 * integrated), true peak by 4x sinc interpolation, DC offset, stereo correlation, band power per
 * 100 ms, a lead's prominence, fold-back from the bell's FM sidebands, and drum fill counts. The
 * loudness functions share weightedStepPower, which K-weights each channel and sums power per 100
 * ms step. bellAliasing renders one BellVoice per pitch and probes single frequencies with a
 * windowed DFT.
 */
#include "tools/soundtrack/Measure.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>

#include "tools/soundtrack/Tonal.h"
#include "tools/soundtrack/Units.h"

namespace soundtrack::measure {

namespace {
// kTau is 2π; kStep is 100 ms of samples and kShortTermSteps the thirty steps of a 3 s window.
constexpr double kTau = 6.283185307179586;
constexpr int kStep = kSampleRate / 10;
constexpr int kShortTermSteps = 30;

struct Biquad {
    double b0 = 1, b1 = 0, b2 = 0, a1 = 0, a2 = 0;
    double z1 = 0, z2 = 0;

    double process(double x) {
        // Transposed direct form II: z1 and z2 carry state between calls, so each signal path
        // needs its own Biquad.
        const double y = b0 * x + z1;
        z1 = b1 * x - a1 * y + z2;
        z2 = b2 * x - a2 * y;
        return y;
    }
};

// The two stages of BS.1770's K-weighting, designed for 44.1 kHz.
Biquad kShelf() {
    const double f0 = 1681.974450955533, gainDb = 3.999843853973347, q = 0.7071752369554196;
    const double k = std::tan(kPi * f0 / kSampleRate);
    const double vh = std::pow(10.0, gainDb / 20.0);
    const double vb = std::pow(vh, 0.4996667741545416);
    const double a0 = 1.0 + k / q + k * k;
    Biquad f;
    f.b0 = (vh + vb * k / q + k * k) / a0;
    f.b1 = 2.0 * (k * k - vh) / a0;
    f.b2 = (vh - vb * k / q + k * k) / a0;
    f.a1 = 2.0 * (k * k - 1.0) / a0;
    f.a2 = (1.0 - k / q + k * k) / a0;
    return f;
}

Biquad kHighPass() {
    const double f0 = 38.13547087602444, q = 0.5003270373238773;
    const double k = std::tan(kPi * f0 / kSampleRate);
    const double a0 = 1.0 + k / q + k * k;
    Biquad f;
    f.b0 = 1.0;
    f.b1 = -2.0;
    f.b2 = 1.0;
    f.a1 = 2.0 * (k * k - 1.0) / a0;
    f.a2 = (1.0 - k / q + k * k) / a0;
    return f;
}

// Butterworth sections (q = 0.7071) by the bilinear transform.
Biquad lowPass(double hz) {
    // Both designs take alpha = sin(w) / (2q), and bandPower cascades two of each for steeper
    // slopes.
    const double w = kTau * hz / kSampleRate, alpha = std::sin(w) / (2.0 * 0.70710678);
    const double a0 = 1.0 + alpha, c = std::cos(w);
    Biquad f;
    f.b0 = (1.0 - c) / 2.0 / a0;
    f.b1 = (1.0 - c) / a0;
    f.b2 = f.b0;
    f.a1 = -2.0 * c / a0;
    f.a2 = (1.0 - alpha) / a0;
    return f;
}

Biquad highPass(double hz) {
    const double w = kTau * hz / kSampleRate, alpha = std::sin(w) / (2.0 * 0.70710678);
    const double a0 = 1.0 + alpha, c = std::cos(w);
    Biquad f;
    f.b0 = (1.0 + c) / 2.0 / a0;
    f.b1 = -(1.0 + c) / a0;
    f.b2 = f.b0;
    f.a1 = -2.0 * c / a0;
    f.a2 = (1.0 - alpha) / a0;
    return f;
}

double toLufs(double meanSquare) {
    // -0.691 is the BS.1770 offset; a mean square at or under 1e-12 reads as the -70 floor.
    return meanSquare > 1e-12 ? -0.691 + 10.0 * std::log10(meanSquare) : -70.0;
}

// Sum over both channels of the K-weighted power of each 100 ms step.
std::vector<double> weightedStepPower(const std::vector<float>& stereo) {
    const size_t frames = stereo.size() / 2;
    // Rounding up gives a final partial step its own slot.
    std::vector<double> steps((frames + kStep - 1) / kStep, 0.0);
    for (int side = 0; side < 2; ++side) {
        // Fresh filters for each channel keep the left's state out of the right.
        Biquad shelf = kShelf(), high = kHighPass();
        for (size_t i = 0; i < frames; ++i) {
            const double y = high.process(shelf.process(stereo[2 * i + static_cast<size_t>(side)]));
            // Left and right power add into the same step, the channel sum with unit weights.
            steps[i / kStep] += y * y;
        }
    }
    return steps;
}

float frameValue(const std::vector<float>& stereo, int64_t frame, int side) {
    // Frames outside the buffer read as zero, so filters and interpolation can run past either
    // end.
    if (frame < 0 || 2 * frame + 1 >= static_cast<int64_t>(stereo.size())) return 0.0f;
    return stereo[static_cast<size_t>(2 * frame + side)];
}
}  // namespace

const std::vector<Section>& songSections() {
    static const std::vector<Section> sections = {
        {"stars", 0, 10},       {"fire", 10, 44},       {"title", 44, 108},  {"dancers", 108, 172},
        {"horns", 172, 178},    {"strip", 178, 228},    {"snake", 228, 324}, {"theme", 324, 388},
        {"fountain", 388, 420}, {"spectrum", 420, 452}, {"waves", 452, 484}, {"credits", 484, 517},
        {"finale", 517, 557},   {"outro", 557, 606},
    };
    return sections;
}

std::vector<double> shortTermLoudness(const std::vector<float>& stereo) {
    const std::vector<double> steps = weightedStepPower(stereo);
    std::vector<double> out(steps.size());
    double sum = 0.0;
    for (size_t i = 0; i < steps.size(); ++i) {
        sum += steps[i];
        // A running sum over the last thirty steps: step i leaves when step i + 30 arrives.
        if (i >= kShortTermSteps) sum -= steps[i - kShortTermSteps];
        // Early values use only the steps so far: index 4 averages five steps, 500 ms.
        const size_t span = std::min<size_t>(i + 1, kShortTermSteps);
        // The max keeps float subtraction from leaving a slightly negative sum.
        out[i] = toLufs(std::max(0.0, sum) / static_cast<double>(span * kStep));
    }
    return out;
}

double sectionLoudness(const std::vector<double>& shortTerm, int64_t fromSample, int64_t toSample,
                       const std::vector<float>& stereo) {
    double sum = 0.0;
    int count = 0;
    for (size_t i = 0; i < shortTerm.size(); ++i) {
        const int64_t end = static_cast<int64_t>(i + 1) * kStep;
        const int64_t start = end - static_cast<int64_t>(kShortTermSteps) * kStep;
        // Only windows wholly inside the stretch count, and their LUFS values are averaged as
        // numbers, not as power.
        if (start >= fromSample && end <= toSample) {
            sum += shortTerm[i];
            ++count;
        }
    }
    if (count > 0) return sum / count;
    // Too short for a 3 s window: the whole stretch as one.
    const int64_t first = std::max<int64_t>(0, fromSample);
    const int64_t last = std::min<int64_t>(toSample, static_cast<int64_t>(stereo.size() / 2));
    // When last is not past first, the copy is empty, and the divisor below stays at 1, giving
    // -70.
    std::vector<float> part(stereo.begin() + 2 * first, stereo.begin() + 2 * std::max(first, last));
    const std::vector<double> steps = weightedStepPower(part);
    double power = 0.0;
    for (double p : steps) power += p;
    // Dividing by frames rather than steps turns the summed channel power into a mean square per
    // frame.
    return toLufs(power / static_cast<double>(std::max<int64_t>(1, last - first)));
}

double integratedLoudness(const std::vector<float>& stereo) {
    // 400 ms blocks every 100 ms, gated at -70 LUFS and then 10 LU under the mean of the rest.
    const std::vector<double> steps = weightedStepPower(stereo);
    std::vector<double> blocks;
    for (size_t i = 3; i < steps.size(); ++i)
        blocks.push_back((steps[i - 3] + steps[i - 2] + steps[i - 1] + steps[i]) / (4.0 * kStep));
    const auto gatedMean = [&](double gate) {
        double sum = 0.0;
        int n = 0;
        for (double b : blocks)
            if (toLufs(b) > gate) {
                sum += b;
                ++n;
            }
        return n > 0 ? sum / n : 0.0;
    };
    // An absolute gate at -70 LUFS, then a relative one 10 LU under the mean of the blocks that
    // passed; with no blocks, both means are 0 and the result is -70.
    const double relative = toLufs(gatedMean(-70.0)) - 10.0;
    return toLufs(gatedMean(relative));
}

double truePeakDb(const std::vector<float>& stereo) {
    constexpr int kTaps = 16;
    constexpr int kFactor = 4;
    // Hann-windowed sinc for the three points between each pair of samples.
    double kernel[kFactor][2 * kTaps];
    for (int p = 1; p < kFactor; ++p) {
        for (int t = 0; t < 2 * kTaps; ++t) {
            // Frames n - 15 to n + 16 feed the point p quarters past n; x never lands on an
            // integer because p is 1 to 3, so the sinc never divides by zero.
            const double x = static_cast<double>(t - kTaps + 1) - static_cast<double>(p) / kFactor;
            const double sinc = std::sin(kPi * x) / (kPi * x);
            const double window = 0.5 + 0.5 * std::cos(kPi * x / kTaps);
            kernel[p][t] = sinc * window;
        }
    }
    const int64_t frames = static_cast<int64_t>(stereo.size() / 2);
    double samplePeak = 0.0;
    for (float s : stereo) samplePeak = std::max(samplePeak, static_cast<double>(std::fabs(s)));
    double peak = samplePeak;
    // Between quiet samples the signal cannot swing near the peak: only look where one is loud.
    const double near = 0.4 * samplePeak;
    for (int side = 0; side < 2; ++side) {
        for (int64_t n = 0; n + 1 < frames; ++n) {
            // Example: with a sample peak of 0.8, pairs whose two samples are both under 0.32 are
            // skipped.
            if (std::fabs(frameValue(stereo, n, side)) < near && std::fabs(frameValue(stereo, n + 1, side)) < near)
                continue;
            for (int p = 1; p < kFactor; ++p) {
                double y = 0.0;
                for (int t = 0; t < 2 * kTaps; ++t) y += kernel[p][t] * frameValue(stereo, n + t - kTaps + 1, side);
                peak = std::max(peak, std::fabs(y));
            }
        }
    }
    return peak > 0.0 ? 20.0 * std::log10(peak) : -200.0;
}

DcOffset dcOffset(const std::vector<float>& stereo) {
    double left = 0.0, right = 0.0;
    const size_t frames = stereo.size() / 2;
    for (size_t i = 0; i < frames; ++i) {
        left += stereo[2 * i];
        right += stereo[2 * i + 1];
    }
    // An empty buffer divides by 1 and reports zero offset on both sides.
    const double n = static_cast<double>(std::max<size_t>(1, frames));
    return {left / n, right / n};
}

double correlation(const std::vector<float>& stereo, int64_t fromSample, int64_t toSample) {
    double ll = 0.0, rr = 0.0, lr = 0.0, sl = 0.0, sr = 0.0;
    int64_t n = 0;
    for (int64_t i = std::max<int64_t>(0, fromSample); i < toSample && 2 * i + 1 < static_cast<int64_t>(stereo.size());
         ++i, ++n) {
        const double l = stereo[static_cast<size_t>(2 * i)], r = stereo[static_cast<size_t>(2 * i + 1)];
        ll += l * l;
        rr += r * r;
        lr += l * r;
        sl += l;
        sr += r;
    }
    if (n == 0) return 1.0;
    const double dn = static_cast<double>(n);
    // Covariance and variances come from the running sums in one pass, removing the means without
    // a second loop.
    const double cov = lr - sl * sr / dn, vl = ll - sl * sl / dn, vr = rr - sr * sr / dn;
    // An empty range, silence or a constant channel reads as fully correlated, 1.
    return vl > 0.0 && vr > 0.0 ? cov / std::sqrt(vl * vr) : 1.0;
}

std::vector<double> bandPower(const std::vector<float>& stereo, int64_t fromSample, int64_t toSample, double lowHz,
                              double highHz) {
    // Two high-passes at lowHz and two low-passes at highHz, each with its own state, band-pass
    // the mono mix.
    Biquad h1 = highPass(lowHz), h2 = highPass(lowHz), l1 = lowPass(highHz), l2 = lowPass(highHz);
    std::vector<double> out;
    double sum = 0.0;
    int inStep = 0;
    // 50 ms to let the filters settle before the first step.
    const int64_t settle = std::min<int64_t>(fromSample, kSampleRate / 20);
    for (int64_t i = fromSample - settle; i < toSample; ++i) {
        const double x = 0.5 * (frameValue(stereo, i, 0) + frameValue(stereo, i, 1));
        const double y = l2.process(l1.process(h2.process(h1.process(x))));
        if (i < fromSample) continue;
        sum += y * y;
        if (++inStep == kStep) {
            // Only whole 100 ms steps are emitted; a trailing partial step is dropped.
            out.push_back(sum / kStep);
            sum = 0.0;
            inStep = 0;
        }
    }
    return out;
}

double prominenceDb(const std::vector<double>& leadPower, const std::vector<double>& restPower) {
    const size_t n = std::min(leadPower.size(), restPower.size());
    double loudest = 0.0;
    for (size_t i = 0; i < n; ++i) loudest = std::max(loudest, leadPower[i]);
    // A lead that never exceeds 1e-12 has no prominence, and NaN marks it.
    if (loudest <= 1e-12) return std::numeric_limits<double>::quiet_NaN();
    double lead = 0.0, rest = 0.0;
    for (size_t i = 0; i < n; ++i) {
        // Lead and rest are both summed only over steps within 30 dB of the lead's loudest, so the
        // lead's silent stretches do not count.
        if (leadPower[i] < loudest * 1e-3) continue;
        lead += leadPower[i];
        rest += restPower[i];
    }
    // Example: lead 4e-3 against rest 1e-3 over those steps gives about 6 dB.
    return 10.0 * std::log10(lead / std::max(rest, 1e-15));
}

namespace {
// Power of one frequency in a Blackman-Harris windowed block (sidelobes under -92 dB).
double toneLevel(const std::vector<float>& block, double hz) {
    const size_t n = block.size();
    double re = 0.0, im = 0.0, windowSum = 0.0;
    for (size_t i = 0; i < n; ++i) {
        const double x = kTau * static_cast<double>(i) / static_cast<double>(n);
        const double w = 0.35875 - 0.48829 * std::cos(x) + 0.14128 * std::cos(2 * x) - 0.01168 * std::cos(3 * x);
        const double phase = kTau * hz * static_cast<double>(i) / kSampleRate;
        re += w * block[i] * std::cos(phase);
        im -= w * block[i] * std::sin(phase);
        windowSum += w;
    }
    // Doubling and dividing by the window's sum makes a sine of amplitude A at hz read close to A.
    return 2.0 * std::sqrt(re * re + im * im) / windowSum;
}

// Strongest level within a bin either side of `hz` (the partials drift with the FM's decay).
double levelNear(const std::vector<float>& block, double hz) {
    const double bin = static_cast<double>(kSampleRate) / static_cast<double>(block.size());
    double best = 0.0;
    // Five probes half a bin apart cover one bin either side, about ±10.8 Hz for a 4,096 block.
    for (int k = -2; k <= 2; ++k) best = std::max(best, toneLevel(block, hz + 0.5 * k * bin));
    return best;
}
}  // namespace

Aliasing bellAliasing(const Score& score) {
    // The brightest, loudest use of each pitch.
    std::map<float, Event> loudest;
    for (const Event& e : score.events) {
        if (e.instrument != Instrument::Bell) continue;
        // Keyed by pitch: repeats keep the highest velocity and the highest tone seen, even when
        // these come from different events.
        auto [it, added] = loudest.emplace(e.note, e);
        if (!added) {
            it->second.velocity = std::max(it->second.velocity, e.velocity);
            it->second.tone = std::max(it->second.tone, e.tone);
        }
    }
    Aliasing worst;
    const double nyquist = kSampleRate / 2.0;
    constexpr size_t kBlock = 4096;
    for (auto& [note, event] : loudest) {
        // The key is held through the whole rendered block.
        event.length = static_cast<int32_t>(kBlock);
        BellVoice voice;
        voice.start(event, 1);
        std::vector<float> block(kBlock);
        voice.render(block.data(), static_cast<int>(kBlock));
        const double carrier = midiToHz(event.note);
        const double ratio = BellVoice::kRatio;
        // The sidebands sit at carrier * (1 + ratio * k); the ones past Nyquist fold back.
        std::vector<double> trueOnes, mirrored;
        for (int k = -12; k <= 12; ++k) {
            // Sidebands with negative frequencies reflect through zero, hence fabs; those under 20
            // Hz are ignored.
            const double f = std::fabs(carrier * (1.0 + ratio * k));
            if (f < 20.0) continue;
            if (f < nyquist) {
                trueOnes.push_back(f);
            } else {
                double folded = std::fmod(f, static_cast<double>(kSampleRate));
                // Example: 30,000 Hz at a 44,100 Hz rate folds to 14,100 Hz.
                if (folded > nyquist) folded = kSampleRate - folded;
                mirrored.push_back(folded);
            }
        }
        double strongest = 0.0;
        for (double f : trueOnes) strongest = std::max(strongest, levelNear(block, f));
        const double bin = static_cast<double>(kSampleRate) / kBlock;
        for (double f : mirrored) {
            // A mirror landing on a true partial cannot be told apart from it.
            const bool onTrue =
                std::any_of(trueOnes.begin(), trueOnes.end(), [&](double t) { return std::fabs(t - f) < 6 * bin; });
            if (onTrue || f < 20.0) continue;
            // Level in dB relative to the strongest true partial; worst keeps the highest over all
            // pitches, with the note that gave it.
            const double db = 20.0 * std::log10(std::max(levelNear(block, f), 1e-12) / std::max(strongest, 1e-12));
            if (db > worst.worstDb) {
                worst.worstDb = db;
                worst.worstNote = note;
            }
        }
    }
    return worst;
}

Fills drumFills(const Score& score, double fromBeat, double toBeat) {
    Fills fills;
    // lastFill is the first beat after the latest fill; starting at fromBeat also counts the
    // lead-in as a gap.
    double lastFill = fromBeat;
    bool previousWasFill = false;
    const int first = static_cast<int>(std::ceil(fromBeat - 1e-9));
    for (int beat = first; beat + 1 <= toBeat + 1e-9; ++beat) {
        const int64_t from = beatToSample(beat), to = beatToSample(beat + 1);
        int hits = 0;
        bool tom = false;
        for (const Event& e : score.events) {
            if (e.start < from || e.start >= to) continue;
            if (e.instrument == Instrument::Tom) tom = true;
            const bool skin = e.instrument == Instrument::Snare || e.instrument == Instrument::Clap;
            if (skin && e.velocity > 0.4f) ++hits;
        }
        // A tom, or three snare or clap hits above velocity 0.4, in one beat.
        const bool fill = tom || hits >= 3;
        if (fill) {
            if (!previousWasFill) ++fills.fills;
            // Gaps count whole bars, rounded down: a fill at beat 40 after one whose last beat was
            // 23 gives (40 - 24) / 4 = 4.
            fills.longestWithout = std::max(fills.longestWithout, static_cast<int>((beat - lastFill) / 4.0));
            lastFill = beat + 1;
        }
        previousWasFill = fill;
    }
    // The stretch from the last fill to toBeat counts too, so a range without fills reports its
    // whole length in bars.
    fills.longestWithout = std::max(fills.longestWithout, static_cast<int>((toBeat - lastFill) / 4.0));
    return fills;
}

}  // namespace soundtrack::measure
