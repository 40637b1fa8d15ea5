// Rendering stretches of the song: the same stretch always gives the same samples, a stretch
// sounds as it does inside a longer render, and nothing leaves the master's ceiling.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "tools/soundtrack/Arrangement.h"
#include "tools/soundtrack/Mixer.h"
#include "tools/soundtrack/Renderer.h"

using namespace soundtrack;

namespace {
const Score& song() {
    static const Score score = composeSoundtrack();
    return score;
}
}  // namespace

TEST(Render, TheSameStretchGivesIdenticalSamples) {
    const int64_t from = beatToSample(420);
    const int64_t to = beatToSample(424);
    const std::vector<float> first = renderSection(song(), from, to);
    const std::vector<float> second = renderSection(song(), from, to);
    ASSERT_EQ(first.size(), static_cast<size_t>(2 * (to - from)));
    EXPECT_TRUE(first == second);
}

TEST(Render, AStretchMatchesTheSameStretchOfALongerRender) {
    struct Case {
        double from;
        double to;
        double longerFrom;
    };
    // Voices begun before the stretch (pads, crash tails) must be caught up, not dropped.
    const Case cases[] = {{30, 32, 20}, {110, 112, 96}, {390, 392, 380}};
    for (const Case& c : cases) {
        const int64_t from = beatToSample(c.from);
        const int64_t to = beatToSample(c.to);
        const int64_t longerFrom = beatToSample(c.longerFrom);
        const std::vector<float> stretch = renderSection(song(), from, to);
        const std::vector<float> longer = renderSection(song(), longerFrom, to);
        const size_t offset = static_cast<size_t>(2 * (from - longerFrom));
        float worst = 0.0f;
        for (size_t i = 0; i < stretch.size(); ++i) worst = std::fmax(worst, std::fabs(stretch[i] - longer[offset + i]));
        // Only the effects' oldest echoes differ, some 60 dB down.
        EXPECT_LT(worst, 2e-3f) << c.from;
    }
}

TEST(Render, StaysBelowTheCeilingAndIsNotSilent) {
    const double starts[] = {0, 12, 108, 420, 556};
    for (double beat : starts) {
        const std::vector<float> samples = renderSection(song(), beatToSample(beat), beatToSample(beat + 2));
        float peak = 0.0f;
        double sum = 0.0;
        for (float s : samples) {
            ASSERT_TRUE(std::isfinite(s));
            peak = std::fmax(peak, std::fabs(s));
            sum += static_cast<double>(s) * s;
        }
        EXPECT_LE(peak, kCeiling) << beat;
        EXPECT_GT(std::sqrt(sum / static_cast<double>(samples.size())), 0.003) << beat;
    }
}

TEST(Render, EmptyAndReversedStretchesGiveNothing) {
    EXPECT_TRUE(renderSection(song(), 1000, 1000).empty());
    EXPECT_TRUE(renderSection(song(), 2000, 1000).empty());
}
