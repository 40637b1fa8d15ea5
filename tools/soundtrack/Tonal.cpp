/*
 * Per-note synth voices for the tonal instruments. Each start turns its Event into oscillator
 * increments, filter settings and envelopes; the seed, where it is used, only spreads oscillator
 * start phases. render then writes count mono samples, stepping envelopes every sample but
 * retuning the filter only once every kRetuneInterval samples. Setting untilRetune or untilReweigh
 * to 0 in start forces that retune on the first sample. The bell is built from FM sidebands added
 * as sines, weighted from one shared table of Bessel functions.
 */
#include "tools/soundtrack/Tonal.h"

#include <cmath>

#include "tools/soundtrack/Units.h"

namespace soundtrack {

namespace {
// Ratio of a pitch change in semitones.
float semitones(float amount) {
    // For example 12 gives 2, and 0.08 about 1.0046.
    return std::exp2(amount / 12.0f);
}

// Start phases spread per voice so stacked oscillators never begin in step.
float spreadPhase(uint32_t seed, int index) {
    // The hash wraps in 32 bits and is cut to 1000 values, so phases are multiples of 0.001 from 0
    // to 0.999.
    return static_cast<float>((seed * 40503u + static_cast<uint32_t>(index) * 9973u) % 1000u) / 1000.0f;
}
}  // namespace

void BassVoice::start(const Event& event, uint32_t seed) {
    const float inc = hzToIncrement(midiToHz(event.note));
    saw.increment = inc;
    square.increment = inc * semitones(0.08f);
    square.phase = spreadPhase(seed, 1);
    sub.increment = inc;
    // At a tone of 0.5 the cutoff starts near 305 + 1800 Hz and falls back to 305 Hz, with a drive
    // of 2.25.
    const float weight = event.tone;
    cutoff = 180.0f + 250.0f * weight;
    cutoffRange = 700.0f + 2200.0f * weight;
    drive = 1.0f + 2.5f * weight;
    amp.start(0.003, 0.25, 0.75f, kRelease, event.length);
    sweep.start(0.09 + 0.06 * weight);
    velocity = event.velocity;
    untilRetune = 0;
}

void BassVoice::render(float* out, int count) {
    // Dividing by softClip(drive * 1.1) brings a body of 1.1 out at velocity at any drive: for
    // drive 2.25, softClip(2.475) is about 0.71, so scale is about 1.4 times velocity.
    const float scale = velocity / softClip(drive * 1.1f);
    for (int i = 0; i < count; ++i) {
        if (--untilRetune <= 0) {
            // The sweep decays every sample but is read only here, so the cutoff falls in steps
            // from cutoff + cutoffRange toward cutoff.
            filter.tune(cutoff + cutoffRange * sweep.level, 1.1f);
            untilRetune = kRetuneInterval;
        }
        sweep.level *= sweep.factor;
        filter.process(0.5f * saw.next() + 0.5f * square.next());
        const float body = 0.6f * filter.low + 0.6f * sub.next();
        out[i] = scale * softClip(drive * body) * amp.next();
    }
}

double SawStackVoice::tail(const Event& event) {
    // 6.9 is about ln(1000), the number of time constants an exponential fall needs to drop 60 dB;
    // every instrument but Pad gets the brass release.
    return 6.9 * (event.instrument == Instrument::Pad ? kPadRelease : kBrassRelease);
}

void SawStackVoice::start(const Event& event, uint32_t seed) {
    static const float detune[3] = {-0.11f, 0.0f, 0.12f};
    const float inc = hzToIncrement(midiToHz(event.note));
    for (int s = 0; s < 3; ++s) {
        saws[s].increment = inc * semitones(detune[s]);
        saws[s].phase = spreadPhase(seed, s);
    }
    // bite is a second envelope that opens the filter; Pad gets slow envelopes and a narrow
    // opening, and every other instrument the quick, bright settings.
    if (event.instrument == Instrument::Pad) {
        // Dark enough to leave 1-3 kHz to the lead.
        cutoff = 500.0f + 1300.0f * event.tone;
        cutoffRange = 250.0f;
        amp.start(0.22, 1.2, 0.8f, kPadRelease, event.length);
        bite.start(0.6, 2.0, 0.5f, kPadRelease, event.length);
    } else {
        cutoff = 900.0f + 1500.0f * event.tone;
        cutoffRange = 3000.0f + 4000.0f * event.tone;
        amp.start(0.006, 0.25, 0.7f, kBrassRelease, event.length);
        bite.start(0.018, 0.12, 0.3f, kBrassRelease, event.length);
    }
    velocity = event.velocity;
    untilRetune = 0;
}

void SawStackVoice::render(float* out, int count) {
    // Scales the sum of three saws, each up to plus or minus 1, down by 2.2.
    const float scale = velocity * (1.0f / 2.2f);
    for (int i = 0; i < count; ++i) {
        // bite advances every sample, though only the retune reads it.
        const float opening = bite.next();
        if (--untilRetune <= 0) {
            filter.tune(cutoff + cutoffRange * opening, 0.8f);
            untilRetune = kRetuneInterval;
        }
        filter.process(saws[0].next() + saws[1].next() + saws[2].next());
        out[i] = scale * filter.low * amp.next();
    }
}

void LeadVoice::start(const Event& event, uint32_t seed) {
    baseIncrement = hzToIncrement(midiToHz(event.note));
    saws[0].phase = spreadPhase(seed, 0);
    saws[1].phase = spreadPhase(seed, 1);
    square.phase = spreadPhase(seed, 2);
    vibrato.increment = hzToIncrement(5.5);
    cutoff = 1400.0f + 3500.0f * event.tone;
    // A quick attack with the filter thrown wide open, settling within a tenth of a second.
    amp.start(0.004, 0.35, 0.8f, kRelease, event.length);
    // brightness starts at 1, so render opens the filter at four times cutoff.
    brightness.start(0.09, 1.0f);
    // A slideFrom of 0 means no slide. Sliding from 62 to 67 starts glide at -5 semitones, which
    // shrinks by glideFactor each sample as the pitch rises into place.
    glide = event.slideFrom > 0.0f ? event.slideFrom - event.note : 0.0f;
    glideFactor = decayPerSample(kGlide);
    velocity = event.velocity;
    age = 0;
    untilRetune = 0;
}

void LeadVoice::render(float* out, int count) {
    // Vibrato fades in after a quarter second, as a singer would let a long note bloom.
    const int vibratoStart = kSampleRate / 4;
    const float vibratoRamp = 1.0f / (0.4f * kSampleRate);
    const float up = semitones(0.08f);
    const float down = semitones(-0.08f);
    for (int i = 0; i < count; ++i, ++age) {
        float depth = 0.0f;
        if (age > vibratoStart) {
            depth = static_cast<float>(age - vibratoStart) * vibratoRamp;
            if (depth > 1.0f) depth = 1.0f;
        }
        // Depth grows linearly from 0 at a quarter second to 1 at 0.65 s and scales the 5.5 Hz
        // vibrato to at most 1.05% of the increment.
        float inc = baseIncrement * (1.0f + 0.0105f * depth * vibrato.next());
        if (glide != 0.0f) {
            inc *= semitones(glide);
            glide *= glideFactor;
            // Snapped to 0 once under 0.002 semitones, which also stops the exp2 call.
            if (std::fabs(glide) < 0.002f) glide = 0.0f;
        }
        saws[0].increment = inc * down;
        saws[1].increment = inc * up;
        square.increment = inc;
        if (--untilRetune <= 0) {
            filter.tune(cutoff * (1.0f + 3.0f * brightness.level), 0.9f);
            untilRetune = kRetuneInterval;
        }
        brightness.level *= brightness.factor;
        filter.process(0.4f * (saws[0].next() + saws[1].next()) + 0.3f * square.next());
        out[i] = velocity * filter.low * amp.next();
    }
}

void PluckVoice::start(const Event& event, uint32_t seed) {
    const float inc = hzToIncrement(midiToHz(event.note));
    saw.increment = inc;
    // An octave above the saw and 0.05 semitones sharp.
    square.increment = inc * 2.0f * semitones(0.05f);
    square.phase = spreadPhase(seed, 3);
    cutoff = 250.0f + 300.0f * event.tone;
    cutoffRange = 1500.0f + 5000.0f * event.tone;
    // Sustain 0: the note dies away on its own, and a higher tone lengthens both decay and
    // release.
    amp.start(0.002, 0.28 + 0.3 * event.tone, 0.0f, kRelease + 0.1 * event.tone, event.length);
    sweep.start(0.07 + 0.05 * event.tone);
    velocity = event.velocity;
    untilRetune = 0;
}

void PluckVoice::render(float* out, int count) {
    for (int i = 0; i < count; ++i) {
        if (--untilRetune <= 0) {
            filter.tune(cutoff + cutoffRange * sweep.level, 1.2f);
            untilRetune = kRetuneInterval;
        }
        sweep.level *= sweep.factor;
        filter.process(0.6f * saw.next() + 0.3f * square.next());
        out[i] = velocity * 1.2f * filter.low * amp.next();
    }
}

namespace {
// Bessel functions of the first kind, orders 0 to kSidebands, for depths 0 to 5 radians.
struct BesselTable {
    static constexpr int kSteps = 500;
    static constexpr double kLargest = 5.0;
    // One column past kSteps, so at can read i + 1 when depth is clamped to the top.
    float values[BellVoice::kSidebands + 1][kSteps + 2] = {};
    BesselTable() {
        for (int k = 0; k <= BellVoice::kSidebands; ++k)
            for (int i = 0; i <= kSteps + 1; ++i)
                values[k][i] = static_cast<float>(std::cyl_bessel_j(static_cast<double>(k), kLargest * i / kSteps));
    }
    float at(int order, float depth) const {
        float x = depth * static_cast<float>(kSteps / kLargest);
        if (x < 0.0f) x = 0.0f;
        if (x > static_cast<float>(kSteps)) x = static_cast<float>(kSteps);
        const int i = static_cast<int>(x);
        // Linear interpolation between table steps of 0.01 radians; depths past 5 read the value
        // at 5.
        const float f = x - static_cast<float>(i);
        return values[order][i] + f * (values[order][i + 1] - values[order][i]);
    }
};

const BesselTable& bessel() {
    // Built once, on first use, and shared by every bell.
    static const BesselTable table;
    return table;
}

// Partials above this are left out: they would fold back under the Nyquist frequency.
constexpr double kHighestPartial = 20000.0;
}  // namespace

void BellVoice::start(const Event& event, uint32_t seed) {
    (void)seed;
    const double carrier = midiToHz(event.note);
    partials = 0;
    // With the modulator at kRatio times the carrier, sideband k sounds at carrier * (1 + kRatio *
    // k), with an amplitude of the Bessel function of order k at the depth.
    for (int k = -kSidebands; k <= kSidebands; ++k) {
        const double hz = carrier * (1.0 + kRatio * k);
        if (std::fabs(hz) >= kHighestPartial || std::fabs(hz) < 1.0) continue;
        orders[partials] = k;
        // sin(-x) = -sin(x): a sideband below zero sounds at its mirror frequency, inverted.
        signs[partials] = (hz < 0 ? -1.0f : 1.0f) * ((k < 0 && (-k) % 2 == 1) ? -1.0f : 1.0f);
        increments[partials] = hzToIncrement(std::fabs(hz));
        phases[partials] = 0.0f;
        ++partials;
    }
    index.start(0.35, 0.25f + 0.3f * event.tone);
    amp.start(0.002, 0.9, 0.0f, kRelease, event.length);
    velocity = event.velocity;
    untilReweigh = 0;
}

void BellVoice::render(float* out, int count) {
    for (int i = 0; i < count; ++i) {
        if (--untilReweigh <= 0) {
            // The depth in cycles of the carrier's phase, as radians for the Bessel functions.
            const float depth = 2.0f * kPi * index.level;
            for (int p = 0; p < partials; ++p) {
                const int k = orders[p] < 0 ? -orders[p] : orders[p];
                // Weights follow the decaying index only at each reweigh, like the filters'
                // retunes.
                weights[p] = signs[p] * bessel().at(k, depth);
            }
            untilReweigh = kRetuneInterval;
        }
        index.level *= index.factor;
        float sum = 0.0f;
        for (int p = 0; p < partials; ++p) {
            sum += weights[p] * sineOfPhase(phases[p]);
            phases[p] = wrapPhase(phases[p] + increments[p]);
        }
        out[i] = velocity * sum * amp.next();
    }
}

}  // namespace soundtrack
