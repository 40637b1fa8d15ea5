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
    // Voices begun before the stretch's pre-roll must be caught up, not dropped or restarted:
    // the stars' pad is held from beat 0 to 20, the outro's last chord from 577 to 593.
    const Case cases[] = {{14, 16, 0}, {110, 112, 96}, {590, 592, 570}};
    for (const Case& c : cases) {
        const int64_t from = beatToSample(c.from);
        const int64_t to = beatToSample(c.to);
        const int64_t longerFrom = beatToSample(c.longerFrom);
        const std::vector<float> stretch = renderSection(song(), from, to);
        const std::vector<float> longer = renderSection(song(), longerFrom, to);
        const size_t offset = static_cast<size_t>(2 * (from - longerFrom));
        float worst = 0.0f;
        for (size_t i = 0; i < stretch.size(); ++i)
            worst = std::fmax(worst, std::fabs(stretch[i] - longer[offset + i]));
        // Only the effects' oldest echoes can differ, and they have died away: 80 dB down at most.
        EXPECT_LT(worst, 1e-4f) << c.from;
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
