// The synthesiser's building blocks: oscillators, envelopes, filters, noise and the master's
// ceiling, checked against their definitions.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "tools/soundtrack/Envelope.h"
#include "tools/soundtrack/Filters.h"
#include "tools/soundtrack/Mixer.h"
#include "tools/soundtrack/Noise.h"
#include "tools/soundtrack/Oscillators.h"
#include "tools/soundtrack/Units.h"

using namespace soundtrack;

namespace {

// Rising zero crossings in a second of signal: the frequency in hertz.
template <typename Osc>
int risingCrossings(Osc osc) {
    int crossings = 0;
    float previous = osc.next();
    for (int i = 1; i < kSampleRate; ++i) {
        const float value = osc.next();
        if (previous < 0.0f && value >= 0.0f) ++crossings;
        previous = value;
    }
    return crossings;
}

// RMS of a filter's low-pass output for a steady sine, after it has settled.
float lowPassGain(float cutoff, float frequency) {
    Svf filter;
    filter.tune(cutoff, 0.707f);
    SineOsc sine;
    sine.increment = hzToIncrement(frequency);
    double sum = 0.0;
    int counted = 0;
    for (int i = 0; i < kSampleRate; ++i) {
        filter.process(sine.next());
        if (i >= kSampleRate / 2) {
            sum += static_cast<double>(filter.low) * filter.low;
            ++counted;
        }
    }
    return static_cast<float>(std::sqrt(sum / counted) * std::sqrt(2.0));
}

}  // namespace

TEST(Units, BeatGridIsExact) {
    struct Case {
        double beat;
        int64_t sample;
    };
    const Case cases[] = {{0, 0}, {1, 13230}, {0.5, 6615}, {0.25, 3308}, {557, 557LL * 13230}, {600, 7938000}};
    for (const Case& c : cases) EXPECT_EQ(beatToSample(c.beat), c.sample) << c.beat;
    // 13,230 samples at 44.1 kHz are exactly 300 ms.
    EXPECT_EQ(kSamplesPerBeat * 1000 / kSampleRate, 300);
    EXPECT_EQ(kSamplesPerBeat * 1000 % kSampleRate, 0);
}

TEST(Units, MidiPitches) {
    struct Case {
        double note;
        double hz;
    };
    const Case cases[] = {{69, 440.0}, {57, 220.0}, {81, 880.0}, {60, 261.6256}, {33, 55.0}, {86, 1174.659}};
    for (const Case& c : cases) EXPECT_NEAR(midiToHz(c.note), c.hz, 0.001) << c.note;
}

TEST(Oscillators, SineMatchesTheLibrarySine) {
    for (int i = 0; i < 1000; ++i) {
        const float phase = static_cast<float>(i) / 1000.0f;
        EXPECT_NEAR(sineOfPhase(phase), std::sin(2.0 * 3.141592653589793 * phase), 5e-6) << phase;
    }
}

TEST(Oscillators, RunAtTheirFrequencyWithinRange) {
    const float frequencies[] = {55.0f, 440.0f, 1046.5f, 3000.0f};
    for (float hz : frequencies) {
        SawOsc saw;
        saw.increment = hzToIncrement(hz);
        SquareOsc square;
        square.increment = hzToIncrement(hz);
        square.phase = 0.25f;
        SineOsc sine;
        sine.increment = hzToIncrement(hz);
        sine.phase = 0.6f;
        EXPECT_NEAR(risingCrossings(saw), hz, 1.5) << hz;
        EXPECT_NEAR(risingCrossings(square), hz, 1.5) << hz;
        EXPECT_NEAR(risingCrossings(sine), hz, 1.5) << hz;
        for (int i = 0; i < 5000; ++i) {
            EXPECT_LE(std::fabs(saw.next()), 1.1f);
            EXPECT_LE(std::fabs(square.next()), 1.1f);
        }
    }
}

TEST(Envelope, AttackDecaySustainRelease) {
    Envelope envelope;
    const int64_t gate = kSampleRate / 2;
    envelope.start(0.01, 0.05, 0.6f, 0.1, gate);
    std::vector<float> levels;
    for (int i = 0; i < kSampleRate; ++i) levels.push_back(envelope.next());
    // Full level at the end of the 10 ms attack, never above it.
    EXPECT_NEAR(levels[440], 1.0f, 0.01f);
    for (float level : levels) EXPECT_LE(level, 1.0f);
    // Settled on the sustain level before the gate closes.
    EXPECT_NEAR(levels[static_cast<size_t>(gate - 1)], 0.6f, 0.001f);
    // One release time constant after the gate: 1/e of the sustain.
    EXPECT_NEAR(levels[static_cast<size_t>(gate + kSampleRate / 10)], 0.6f / std::exp(1.0f), 0.01f);
    EXPECT_LT(levels.back(), 0.6f * 0.01f);
}

TEST(Envelope, DecayFallsToOneOverE) {
    Decay decay;
    decay.start(0.2, 0.8f);
    float value = 0.0f;
    for (int i = 0; i <= kSampleRate / 5; ++i) value = decay.next();
    EXPECT_NEAR(value, 0.8f / std::exp(1.0f), 0.002f);
}

TEST(Filters, LowPassPassesBelowAndCutsAbove) {
    struct Case {
        float cutoff;
        float frequency;
        float low;
        float high;
    };
    const Case cases[] = {
        {1000.0f, 100.0f, 0.97f, 1.03f},    // pass band
        {1000.0f, 1000.0f, 0.68f, 0.74f},   // -3 dB at the cutoff
        {1000.0f, 10000.0f, 0.0f, 0.012f},  // two octaves-plus above: 12 dB an octave
        {200.0f, 2000.0f, 0.0f, 0.012f},
    };
    for (const Case& c : cases) {
        const float gain = lowPassGain(c.cutoff, c.frequency);
        EXPECT_GE(gain, c.low) << c.cutoff << " " << c.frequency;
        EXPECT_LE(gain, c.high) << c.cutoff << " " << c.frequency;
    }
}

TEST(Noise, SpreadEvenlyAndRepeatable) {
    Noise a;
    Noise b;
    a.seed(7);
    b.seed(7);
    double sum = 0.0;
    double squares = 0.0;
    const int count = 100000;
    for (int i = 0; i < count; ++i) {
        const float value = a.next();
        ASSERT_EQ(value, b.next());
        ASSERT_GE(value, -1.0f);
        ASSERT_LT(value, 1.0f);
        sum += value;
        squares += static_cast<double>(value) * value;
    }
    EXPECT_NEAR(sum / count, 0.0, 0.01);
    EXPECT_NEAR(squares / count, 1.0 / 3.0, 0.01);
    Noise other;
    other.seed(8);
    a.seed(7);
    EXPECT_NE(a.next(), other.next());
}

TEST(Master, CeilingBendsAboveTheKneeAndNeverPassesTheCeiling) {
    const float inputs[] = {0.0f, 0.3f, kKnee, 0.75f, 0.9f, 1.0f, 2.0f, 10.0f, 1e6f};
    float previous = -1.0f;
    for (float x : inputs) {
        const float y = softCeiling(x);
        EXPECT_EQ(softCeiling(-x), -y) << x;
        EXPECT_LE(y, kCeiling) << x;
        EXPECT_GE(y, previous) << x;
        if (x <= kKnee) {
            EXPECT_EQ(y, x);
        }
        previous = y;
    }
}
