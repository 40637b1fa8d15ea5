// The composition against the show's timeline: the song's length, and the musical cues the
// pictures are cut to (flashes, the dancers' kicks, the horns' stabs, the sections' changes).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <utility>
#include <vector>

#include "tools/soundtrack/Arrangement.h"
#include "tools/soundtrack/Measure.h"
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
    for (double beat :
         {44.0, 108.0, 172.0, 178.0, 204.0, 220.0, 324.0, 388.0, 420.0, 452.0, 484.0, 500.0, 517.0, 557.0})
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
        {0, 10, Instrument::Bell, 5, 100},             // stars
        {44, 104, Instrument::Lead, 40, 1000},         // the theme on the swinging title
        {228, 244, Instrument::Kick, 0, 0},            // the snake stands still: no beat yet
        {228, 244, Instrument::Pluck, 16, 1000},       // ...the marimba over a bass pulse
        {388, 412, Instrument::Kick, 0, 0},            // the fountain's breakdown
        {388, 420, Instrument::Bell, 32, 1000},        // ...its falling drops
        {420, 452, Instrument::ClosedHat, 112, 1000},  // bright hats in sixteenths, but under its fills
        {517, 557, Instrument::Lead, 20, 1000},        // the finale's theme
        {557, 606, Instrument::Kick, 1, 1},            // the final hit, then no beat
    };
    for (const Case& c : cases) {
        const int count = countBetween(c.instrument, c.from, c.to);
        EXPECT_GE(count, c.atLeast) << c.from << "-" << c.to << " instrument " << static_cast<int>(c.instrument);
        EXPECT_LE(count, c.atMost) << c.from << "-" << c.to << " instrument " << static_cast<int>(c.instrument);
    }
}

TEST(Arrangement, DrumsFillEveryFewBarsInTheGrooves) {
    struct Case {
        double from;
        double to;
    };
    // The grooves: title, dancers, strip, theme, spectrum, waves, finale.
    const Case cases[] = {{44, 108}, {108, 172}, {178, 228}, {324, 388}, {420, 452}, {452, 484}, {517, 557}};
    for (const Case& c : cases) {
        const measure::Fills fills = measure::drumFills(song(), c.from, c.to);
        EXPECT_LE(fills.longestWithout, 4) << c.from << "-" << c.to;
        EXPECT_GE(fills.fills, static_cast<int>((c.to - c.from) / 32.0)) << c.from << "-" << c.to;
    }
}

TEST(Arrangement, DrumsAreHumanisedButStayOnTheirGrid) {
    // Kick velocities spread by several per cent, yet every kick still starts on its step.
    std::vector<float> kicks;
    for (const Event& e : song().events)
        if (e.instrument == Instrument::Kick && e.start >= beatToSample(108) && e.start < beatToSample(172)) {
            kicks.push_back(e.velocity);
            EXPECT_EQ(e.start % (kSamplesPerBeat / 2), 0) << "kick off the eighth grid";
        }
    ASSERT_GE(kicks.size(), 64u);
    const auto [low, high] = std::minmax_element(kicks.begin(), kicks.end());
    EXPECT_GT(20.0 * std::log10(*high / *low), 1.0) << "the kick is a machine";
    EXPECT_LT(*high / *low, 1.23f);
    // Hats drift by a few milliseconds, never more than 3.
    int offGrid = 0;
    for (const Event& e : song().events) {
        if (e.instrument != Instrument::ClosedHat || e.start < beatToSample(108) || e.start >= beatToSample(172))
            continue;
        const double sixteenths = std::round(static_cast<double>(e.start) / (kSamplesPerBeat / 4.0));
        const int64_t nearest = beatToSample(sixteenths * 0.25);
        const int64_t off = e.start > nearest ? e.start - nearest : nearest - e.start;
        EXPECT_LE(off, secondsToSamples(0.003) + 1);
        if (off > secondsToSamples(0.0005)) ++offGrid;
    }
    EXPECT_GT(offGrid, 50);
}

TEST(Arrangement, TheStripAndTheFinaleBreak) {
    // A bar where the steady groove stops and kick and snare play syncopations alone.
    for (double from : {196.0, 545.0}) {
        // (the groove's next hat may be pushed a few milliseconds early)
        EXPECT_EQ(countBetween(Instrument::ClosedHat, from, from + 3.98), 0) << from;
        int offBeatKicks = 0;
        for (const Event& e : song().events)
            if (e.instrument == Instrument::Kick && e.start >= beatToSample(from) && e.start < beatToSample(from + 4) &&
                e.start % kSamplesPerBeat != 0)
                ++offBeatKicks;
        EXPECT_GE(offBeatKicks, 2) << from;
    }
}

TEST(Arrangement, ArpeggiosStayUnderTheLead) {
    // Under the dancers the pluck's arpeggio never climbs into the theme's register.
    float lowestLead = 200.0f, highestPluck = 0.0f;
    for (const Event& e : song().events) {
        if (e.start < beatToSample(140) || e.start >= beatToSample(172)) continue;
        if (e.instrument == Instrument::Lead) lowestLead = std::min(lowestLead, e.note);
        if (e.instrument == Instrument::Pluck) highestPluck = std::max(highestPluck, e.note);
    }
    EXPECT_LE(highestPluck, lowestLead);
}

TEST(Arrangement, ThemeReturnsAreNeverNoteForNote) {
    // The lead's pitches and onsets of the theme's question, relative to where it starts.
    const auto phrase = [](double from, Instrument instrument) {
        std::vector<std::pair<int64_t, float>> notes;
        for (const Event& e : song().events)
            if (e.instrument == instrument && e.start >= beatToSample(from) && e.start < beatToSample(from + 32))
                notes.emplace_back(e.start - beatToSample(from), e.note);
        return notes;
    };
    const auto title = phrase(44, Instrument::Lead);
    const auto dancers = phrase(140, Instrument::Lead);
    const auto theme = phrase(324, Instrument::Lead);
    const auto finale = phrase(517, Instrument::Lead);
    ASSERT_GE(title.size(), 20u);
    EXPECT_NE(title, dancers);
    EXPECT_NE(dancers, finale);
    EXPECT_NE(title, finale);
    // The finale's lead is an octave up; the theme's return brings a counter-line on the horns.
    EXPECT_GT(finale.front().second, title.front().second + 11.0f);
    EXPECT_GE(phrase(324, Instrument::Brass).size(), 10u);
    (void)theme;
}
