// The composition against the show's timeline: the song's length, and the musical cues the
// pictures are cut to (flashes, the dancers' kicks, the horns' stabs, the sections' changes).
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "tools/soundtrack/Arrangement.h"
#include "tools/soundtrack/Voice.h"

using namespace soundtrack;

namespace {
const Score& song() {
    static const Score score = composeSoundtrack();
    return score;
}

bool hasEventAt(Instrument instrument, double beat) {
    const int64_t at = beatToSample(beat);
    return std::any_of(song().events.begin(), song().events.end(),
                       [&](const Event& e) { return e.instrument == instrument && e.start == at; });
}

int countBetween(Instrument instrument, double from, double to) {
    return static_cast<int>(std::count_if(song().events.begin(), song().events.end(), [&](const Event& e) {
        return e.instrument == instrument && e.start >= beatToSample(from) && e.start < beatToSample(to);
    }));
}
}  // namespace

TEST(Arrangement, OutlastsTheShowAndEndsInsideTheFile) {
    // The show reaches its end screen at beat 557 (167 s); the music runs on past 180 s.
    EXPECT_GE(kSongSamples, 180LL * kSampleRate);
    EXPECT_EQ(kSongSamples % kSamplesPerBeat, 0);
    ASSERT_FALSE(song().events.empty());
    int64_t lastSound = 0;
    int64_t previousStart = 0;
    for (const Event& e : song().events) {
        EXPECT_GE(e.start, previousStart) << "events are sorted";
        previousStart = e.start;
        EXPECT_GE(e.length, 0);
        EXPECT_GE(e.velocity, 0.0f);
        EXPECT_LE(e.velocity, 1.5f);
        EXPECT_GE(e.pan, -1.0f);
        EXPECT_LE(e.pan, 1.0f);
        EXPECT_GE(e.note, 21.0f);
        EXPECT_LE(e.note, 108.0f);
        lastSound = std::max(lastSound, e.start + voiceLife(e));
    }
    EXPECT_LE(lastSound, kSongSamples) << "a note would be cut off by the end of the file";
    EXPECT_GE(lastSound, beatToSample(590)) << "the outro keeps sounding well after the end screen";
}

TEST(Arrangement, TheFlashBeatsAreAccented) {
    for (double beat : {12.0, 20.0, 21.0, 28.0, 36.0}) {
        EXPECT_TRUE(hasEventAt(Instrument::Crash, beat)) << beat;
        EXPECT_TRUE(hasEventAt(Instrument::Impact, beat)) << beat;
        EXPECT_TRUE(hasEventAt(Instrument::Brass, beat)) << beat;
    }
    // Nothing but the stars before the fire.
    EXPECT_EQ(countBetween(Instrument::Kick, 0, 10), 0);
    EXPECT_EQ(countBetween(Instrument::Snare, 0, 10), 0);
    EXPECT_EQ(countBetween(Instrument::Bass, 0, 10), 0);
}

TEST(Arrangement, KickOnEveryBeatUnderTheDancers) {
    for (int beat = 108; beat < 172; ++beat) EXPECT_TRUE(hasEventAt(Instrument::Kick, beat)) << beat;
    for (int beat = 420; beat < 452; ++beat) EXPECT_TRUE(hasEventAt(Instrument::Kick, beat)) << beat;
}

TEST(Arrangement, HornStabsOnEveryHalfBeat) {
    for (int half = 0; half < 12; ++half) {
        const double beat = 172 + 0.5 * half;
        EXPECT_TRUE(hasEventAt(Instrument::Brass, beat)) << beat;
    }
    // ...and only there: the stabs are the horns' pictures.
    std::set<int64_t> stabTimes;
    for (const Event& e : song().events)
        if (e.instrument == Instrument::Brass && e.start >= beatToSample(172) && e.start < beatToSample(178))
            stabTimes.insert(e.start);
    EXPECT_EQ(stabTimes.size(), 12u);
}

TEST(Arrangement, SectionsStartOnTheirCues) {
    // A crash marks each new scene of the show.
    for (double beat : {44.0, 108.0, 172.0, 178.0, 204.0, 220.0, 324.0, 388.0, 420.0, 452.0, 484.0, 500.0, 517.0,
                        557.0})
        EXPECT_TRUE(hasEventAt(Instrument::Crash, beat)) << beat;
}

TEST(Arrangement, EachSectionHasItsOwnTexture) {
    struct Case {
        double from;
        double to;
        Instrument instrument;
        int atLeast;
        int atMost;
    };
    const Case cases[] = {
        {0, 10, Instrument::Bell, 5, 100},          // stars
        {44, 104, Instrument::Lead, 40, 1000},      // the theme on the swinging title
        {228, 244, Instrument::Kick, 0, 0},         // the snake stands still: no beat yet
        {228, 244, Instrument::Pluck, 16, 1000},    // ...only the marimba
        {388, 412, Instrument::Kick, 0, 0},         // the fountain's breakdown
        {388, 420, Instrument::Bell, 32, 1000},     // ...its falling drops
        {420, 452, Instrument::ClosedHat, 120, 1000},  // bright hats in sixteenths
        {517, 557, Instrument::Lead, 20, 1000},     // the finale's theme
        {557, 606, Instrument::Kick, 1, 1},         // the final hit, then no beat
    };
    for (const Case& c : cases) {
        const int count = countBetween(c.instrument, c.from, c.to);
        EXPECT_GE(count, c.atLeast) << c.from << "-" << c.to << " instrument " << static_cast<int>(c.instrument);
        EXPECT_LE(count, c.atMost) << c.from << "-" << c.to << " instrument " << static_cast<int>(c.instrument);
    }
}
