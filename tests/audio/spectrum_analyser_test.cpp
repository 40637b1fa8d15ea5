/*
 * Checks SpectrumAnalyser::compute against PcmStore contents. Bin k stands for k·44100/1024 Hz,
 * and the window is the 1024 frames (23.2 ms) that end at the given frame. A full-scale sine reads
 * about 1 in its bin, and values stay within 0..1. The last case runs the same analysis through
 * VirtualAudio, whose spectrum follows a clock that the test sets by hand.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "ClickTrack.h"
#include "audio/PcmStore.h"
#include "audio/SpectrumAnalyser.h"
#include "audio/VirtualAudio.h"

namespace {

const double kPi = std::acos(-1.0);

// Builds a stereo sine, scaling each channel by its own gain; a negative right gain puts the two
// channels in opposite phase.
std::vector<int16_t> tone(int frames, double hz, double left, double right) {
    std::vector<int16_t> pcm(static_cast<size_t>(frames) * 2);
    for (int i = 0; i < frames; ++i) {
        const double s = std::sin(2.0 * kPi * hz * i / 44100.0);
        pcm[2 * i] = static_cast<int16_t>(std::lround(left * 32767.0 * s));
        pcm[2 * i + 1] = static_cast<int16_t>(std::lround(right * 32767.0 * s));
    }
    return pcm;
}

int peakBin(const float* spectrum) {
    return static_cast<int>(std::max_element(spectrum, spectrum + 512) - spectrum);
}

TEST(SpectrumAnalyserTest, AFullScaleSineReadsAboutOneInItsBin) {
    struct Case {
        int bin;
        double left;
        double right;
        double expected;
    };
    // The expected reading follows the mean of the two channels: gains of 1 and 0 read 0.5, and
    // gains of 1 and -1 cancel to 0.
    const Case cases[] = {
        {23, 1.0, 1.0, 1.0}, {100, 1.0, 1.0, 1.0}, {300, 1.0, 1.0, 1.0}, {511, 1.0, 1.0, 1.0},
        {23, 0.5, 0.5, 0.5}, {23, 1.0, 0.0, 0.5},  {23, 1.0, -1.0, 0.0},
    };
    SpectrumAnalyser analyser;
    for (const Case& c : cases) {
        PcmStore pcm;
        // A tone at bin·44100/1024 Hz sits exactly on that bin's centre; bin 23, for example, is
        // about 990.5 Hz.
        const std::vector<int16_t> samples = tone(4096, c.bin * 44100.0 / 1024.0, c.left, c.right);
        pcm.append(samples.data(), 4096);
        float out[kSpectrumSize];
        analyser.compute(pcm, 4096, out);
        EXPECT_NEAR(out[c.bin], c.expected, 0.002) << c.bin;
        for (int k = 0; k < kSpectrumSize; ++k) {
            ASSERT_GE(out[k], 0.0f);
            ASSERT_LE(out[k], 1.0f);
            if (std::abs(k - c.bin) > 2) {
                ASSERT_LT(out[k], 0.001f) << c.bin << " leaks into " << k;
            }
        }
    }
}

TEST(SpectrumAnalyserTest, TheWindowEndsAtTheFrameAndOutsideIsSilence) {
    PcmStore pcm;
    const std::vector<int16_t> samples = tone(1024, 23 * 44100.0 / 1024.0, 1.0, 1.0);
    pcm.append(samples.data(), 1024);
    SpectrumAnalyser analyser;
    struct Case {
        int64_t end;
        double atLeast;
        double atMost;
    };
    // 1024 frames of tone, silence before and after.
    const Case cases[] = {{1024, 0.99, 1.0}, {0, 0.0, 0.0},   {-500, 0.0, 0.0}, {2048, 0.0, 0.0},
                          {5000, 0.0, 0.0},  {512, 0.2, 0.8}, {1536, 0.2, 0.8}};
    // An end of 512 or 1536 leaves half the window on the tone, hence a reading between 0.2 and
    // 0.8. Ends of -500, 0, 2048 and 5000 leave none of the tone in the window.
    for (const Case& c : cases) {
        float out[kSpectrumSize];
        analyser.compute(pcm, c.end, out);
        EXPECT_GE(out[23], c.atLeast) << c.end;
        EXPECT_LE(out[23], c.atMost) << c.end;
    }
}

TEST(SpectrumAnalyserTest, ValuesAreClampedToOne) {
    // Full-scale DC reads 2 in bin 0 before clamping.
    PcmStore pcm;
    std::vector<int16_t> dc(2048 * 2, 32767);
    pcm.append(dc.data(), 2048);
    SpectrumAnalyser analyser;
    float out[kSpectrumSize];
    analyser.compute(pcm, 2048, out);
    // Only bin 0 is clamped: bin 1 still reads about 1, half of bin 0's unclamped 2, and bin 5
    // holds next to nothing.
    EXPECT_EQ(out[0], 1.0f);
    EXPECT_NEAR(out[1], 1.0, 0.001);
    EXPECT_LT(out[5], 0.001f);
}

TEST(SpectrumAnalyserTest, TheClickTrackBurstPeaksAtBin23) {
    const std::string dir = makeTempDir("spectrum");
    const std::string path = dir + "/clicks.mp3";
    ASSERT_TRUE(encodeMp3(ClickTrack::pcm(4), 44100, 2, path));
    int64_t ms = 0;
    // The clock lambda reads ms by reference, so each case moves the playback position just by
    // setting ms before calling spectrum().
    VirtualAudio offline([&ms] { return ms; });
    ASSERT_TRUE(offline.open(path));
    offline.play();
    struct Case {
        int64_t ms;
        bool burst;
    };
    // Bursts are 0-50 ms of every 300 ms beat; the window is the 23.2 ms before the position.
    const Case cases[] = {{40, true}, {49, true}, {340, true}, {949, true}, {120, false}, {290, false}, {10, false}};
    // At 340 ms the window covers 316.8–340 ms, inside the second beat's burst at 300–350 ms. At
    // 10 ms it covers -13.2–10 ms, which holds only 10 ms of burst, so bin 23 stays under 0.4.
    for (const Case& c : cases) {
        ms = c.ms;
        float out[kSpectrumSize];
        offline.spectrum(out);
        if (c.burst) {
            EXPECT_EQ(peakBin(out), 23) << c.ms;
            EXPECT_GT(out[23], 0.4f) << c.ms;
        } else {
            EXPECT_LT(out[23], 0.4f) << c.ms;
        }
    }
    // Offline, the same time gives the same values.
    ms = 340;
    float a[kSpectrumSize];
    float b[kSpectrumSize];
    offline.spectrum(a);
    offline.spectrum(b);
    EXPECT_TRUE(std::equal(a, a + kSpectrumSize, b));
}

}  // namespace
