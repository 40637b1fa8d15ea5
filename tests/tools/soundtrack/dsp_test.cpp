// The synthesiser's building blocks: oscillators, envelopes, filters, noise and the master's
// ceiling, checked against their definitions.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "tools/soundtrack/Envelope.h"
#include "tools/soundtrack/Filters.h"
#include "tools/soundtrack/Master.h"
#include "tools/soundtrack/Measure.h"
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

namespace {
// Runs a stereo signal (the same on both sides) through a fresh master; the output is shifted
// back by the master's latency so that out[i] answers in[i].
std::vector<float> throughMaster(const std::vector<float>& in) {
    Master master;
    std::vector<float> out(in.size());
    float left = 0.0f, right = 0.0f;
    for (size_t i = 0; i < in.size() + Master::kLatency; ++i) {
        const float x = i < in.size() ? in[i] : 0.0f;
        master.process(x, x, left, right);
        if (i >= static_cast<size_t>(Master::kLatency)) out[i - Master::kLatency] = left;
    }
    return out;
}

std::vector<float> sine(double hz, float amplitude, double seconds, float offset = 0.0f) {
    std::vector<float> out(static_cast<size_t>(seconds * kSampleRate));
    for (size_t i = 0; i < out.size(); ++i)
        out[i] = offset + amplitude * static_cast<float>(std::sin(2.0 * 3.141592653589793 * hz * i / kSampleRate));
    return out;
}

double rmsOf(const std::vector<float>& s, size_t from, size_t to) {
    double sum = 0.0;
    for (size_t i = from; i < to; ++i) sum += static_cast<double>(s[i]) * s[i];
    return std::sqrt(sum / static_cast<double>(to - from));
}
}  // namespace

TEST(Master, LoudPeaksStayUnderTheCeilingBetweenSamplesToo) {
    // A tone 6 dB over full scale near a quarter of the sample rate, where the points between
    // samples swing furthest past the samples themselves.
    struct Case {
        double hz;
        float amplitude;
    };
    const Case cases[] = {{997.0, 2.0f}, {11025.0 * 0.97, 2.0f}, {60.0, 4.0f}, {15000.0, 1.2f}};
    for (const Case& c : cases) {
        std::vector<float> in = sine(c.hz, c.amplitude, 1.0);
        const std::vector<float> out = throughMaster(in);
        std::vector<float> stereo;
        for (float s : out) {
            ASSERT_LE(std::fabs(s), kCeiling) << c.hz;
            stereo.push_back(s);
            stereo.push_back(s);
        }
        EXPECT_LE(measure::truePeakDb(stereo), -1.0) << c.hz;
        // ...and the tone still comes through loud: the limiter is not a mute.
        EXPECT_GT(rmsOf(out, out.size() / 2, out.size()), 0.4 * kCeiling) << c.hz;
    }
}

TEST(Master, QuietMusicPassesUnchangedButForTheMakeUpGain) {
    const std::vector<float> in = sine(440.0, 0.02f, 1.0);
    const std::vector<float> out = throughMaster(in);
    // Far under the compressor's threshold: a fixed gain, the same all the way through.
    const double gain = rmsOf(out, 22050, 44100) / rmsOf(in, 22050, 44100);
    EXPECT_GT(gain, 1.0);
    EXPECT_LT(gain, 1.5);
    const double early = rmsOf(out, 11025, 22050), late = rmsOf(out, 33075, 44100);
    EXPECT_NEAR(20.0 * std::log10(late / early), 0.0, 0.01);
    float peak = 0.0f;
    for (size_t i = 22050; i < 44100; ++i) peak = std::fmax(peak, std::fabs(out[i]));
    EXPECT_NEAR(peak, gain * 0.02, 0.02 * 0.01);
}

TEST(Master, TheCompressorNarrowsTheDistanceBetweenLoudAndLouder) {
    // Two tones 8 dB apart, both well over the threshold, come out less than 8 dB apart.
    const std::vector<float> softer = throughMaster(sine(220.0, 0.15f, 1.0));
    const std::vector<float> louder = throughMaster(sine(220.0, 0.15f * 2.512f, 1.0));
    const double distanceDb = 20.0 * std::log10(rmsOf(louder, 30000, 44100) / rmsOf(softer, 30000, 44100));
    EXPECT_LT(distanceDb, 6.5);
    EXPECT_GT(distanceDb, 2.0);
}

TEST(Master, HighPassTakesOutDcAndRumble) {
    // A DC offset of 0.1 under a tone: gone after the filter has settled.
    const std::vector<float> out = throughMaster(sine(440.0, 0.05f, 2.0, 0.1f));
    double mean = 0.0;
    for (size_t i = 44100; i < 88200; ++i) mean += out[i];
    EXPECT_LT(std::fabs(mean / 44100.0), 1e-4);
    // 5 Hz rumble falls by more than 20 dB; 100 Hz passes within 0.5 dB.
    const std::vector<float> rumble = throughMaster(sine(5.0, 0.05f, 2.0));
    EXPECT_LT(rmsOf(rumble, 44100, 88200), 0.1 * 0.05 / std::sqrt(2.0));
    const std::vector<float> bass = throughMaster(sine(100.0, 0.02f, 2.0));
    const std::vector<float> mid = throughMaster(sine(1000.0, 0.02f, 2.0));
    EXPECT_NEAR(20.0 * std::log10(rmsOf(bass, 44100, 88200) / rmsOf(mid, 44100, 88200)), 0.0, 0.5);
}
