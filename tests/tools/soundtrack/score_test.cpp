// The composer's shorthand: where patterns, melodies, chords, bass lines and arpeggios put their
// notes on the beat grid, and with what pitch and loudness.
#include <gtest/gtest.h>

#include <vector>

#include "tools/soundtrack/Score.h"
#include "tools/soundtrack/Units.h"

using namespace soundtrack;

namespace {
const Part kTestPart{Instrument::Pluck, 0.5f, 0.25f, 0.75f};

std::vector<int64_t> starts(const Score& score) {
    std::vector<int64_t> out;
    for (const Event& e : score.events) out.push_back(e.start);
    return out;
}

std::vector<float> pitches(const Score& score) {
    std::vector<float> out;
    for (const Event& e : score.events) out.push_back(e.note);
    return out;
}
}  // namespace

TEST(Score, StepPatternsPlaceAndWeighHits) {
    struct Case {
        const char* pattern;
        double step;
        float swing;
        std::vector<double> beats;
        std::vector<float> velocities;
    };
    // From beat 10 each character takes one step and '|' takes none. In the second case X, o, g
    // and x fall on steps 0, 2, 4 and 7, and weigh 1.2, 0.65, 0.35 and 1 times the part's 0.5. A
    // swing of 0.5 on half-beat steps puts each off step a quarter beat late.
    const Case cases[] = {
        {"x...x...", 0.5, 0.0f, {10, 12}, {0.5f, 0.5f}},
        {"X.o.|g..x", 0.25, 0.0f, {10, 10.5, 11, 11.75}, {0.6f, 0.325f, 0.175f, 0.5f}},
        {"xxxx", 0.5, 0.5f, {10, 10.75, 11, 11.75}, {0.5f, 0.5f, 0.5f, 0.5f}},
        {"....", 1.0, 0.0f, {}, {}},
    };
    for (const Case& c : cases) {
        Score score;
        score.steps(kTestPart, 10, c.step, c.pattern, 60.0f, c.swing);
        ASSERT_EQ(score.events.size(), c.beats.size()) << c.pattern;
        for (size_t i = 0; i < c.beats.size(); ++i) {
            const Event& e = score.events[i];
            EXPECT_EQ(e.start, beatToSample(c.beats[i])) << c.pattern << " " << i;
            EXPECT_FLOAT_EQ(e.velocity, c.velocities[i]) << c.pattern << " " << i;
            EXPECT_EQ(e.instrument, Instrument::Pluck);
            EXPECT_FLOAT_EQ(e.pan, 0.25f);
            EXPECT_FLOAT_EQ(e.tone, 0.75f);
        }
    }
}

TEST(Score, LoopsStopBeforeTheirEnd) {
    Score score;
    // Steps repeat while they start before the end, so beat 112 is left out; the expectation
    // writes each beat as 13230 samples.
    score.loop(kTestPart, 108, 112, 1.0, "x");
    EXPECT_EQ(starts(score), (std::vector<int64_t>{108 * 13230LL, 109 * 13230LL, 110 * 13230LL, 111 * 13230LL}));
    Score offbeats;
    offbeats.loop(kTestPart, 108.5, 110, 1.0, "x");
    EXPECT_EQ(starts(offbeats), (std::vector<int64_t>{beatToSample(108.5), beatToSample(109.5)}));
}

TEST(Score, MelodiesReadNamesLengthsRestsAndAccents) {
    Score score;
    // Time runs on past the rest and past the unknown Q5, which makes no event, so A4 starts at 49
    // and the returned end is 50. Pitches are shifted up 12, each note sounds for half its written
    // length, and the ! accent lifts C5 to 0.6.
    const double end = score.melody(kTestPart, 44, "E5:1 D5:.5 r:.5 | !C5:2 Q5:1 A4:1", 12, 0.5f);
    EXPECT_DOUBLE_EQ(end, 50.0);
    ASSERT_EQ(score.events.size(), 4u);
    EXPECT_EQ(pitches(score), (std::vector<float>{88, 86, 84, 81}));
    EXPECT_EQ(starts(score),
              (std::vector<int64_t>{beatToSample(44), beatToSample(45), beatToSample(46), beatToSample(49)}));
    EXPECT_EQ(score.events[0].length, beatToSample(0.5));
    EXPECT_FLOAT_EQ(score.events[2].velocity, 0.6f);
}

TEST(Score, SwingDelaysOnlyTheOffEighths) {
    Score score;
    // A swing of 0.4 delays a half-beat note on the off eighth by 0.2 beats, to 10.7; notes on the
    // beat and quarter-beat notes stay put.
    score.melody(kTestPart, 10, "A4:.5 A4:.5 A4:1 A4:.25 A4:.25", 0, 0.9f, 0.4f);
    EXPECT_EQ(starts(score), (std::vector<int64_t>{beatToSample(10), beatToSample(10.7), beatToSample(11),
                                                   beatToSample(12), beatToSample(12.25)}));
}

TEST(Score, ChordsStabsBassLinesAndArpeggiosFollowTheProgression) {
    const auto spans = progression(0, "Am:2 F:2");
    Score chords;
    chords.chords(kTestPart, spans, 57, 1.0f, 0.5f);
    // Tones spread across the pan from -0.25 to 0.75, lowest to highest, around the part's 0.25.
    EXPECT_EQ(pitches(chords), (std::vector<float>{57, 60, 64, 57, 60, 65}));
    EXPECT_FLOAT_EQ(chords.events[0].pan, -0.25f);
    EXPECT_FLOAT_EQ(chords.events[2].pan, 0.75f);
    EXPECT_EQ(chords.events[3].start, beatToSample(2));

    Score stabs;
    stabs.stabs(kTestPart, spans, 57, 1.0, ".x");
    // The pattern repeats through each two-beat span, and each hit sounds all three tones at once.
    EXPECT_EQ(starts(stabs), (std::vector<int64_t>{beatToSample(1), beatToSample(1), beatToSample(1), beatToSample(3),
                                                   beatToSample(3), beatToSample(3)}));

    Score bass;
    bass.bassLine(kTestPart, spans, 33, 0.5, "R-.o");
    // Am: A1 held two steps, A2; F: F2 held, F3.
    EXPECT_EQ(pitches(bass), (std::vector<float>{33, 45, 41, 53}));
    // The first note lasts 0.85 of a step plus the whole held step, and R weighs 0.6.
    EXPECT_EQ(bass.events[0].length, beatToSample(0.5 * 0.85) + beatToSample(0.5));
    EXPECT_FLOAT_EQ(bass.events[0].velocity, 0.6f);

    Score arp;
    arp.arpeggio(kTestPart, spans, 57, 0.5, "0 3 . 5");
    // Past the chord's three tones the arpeggio climbs an octave.
    EXPECT_EQ(pitches(arp), (std::vector<float>{57, 69, 76, 57, 69, 77}));
}

TEST(Score, SortKeepsSimultaneousEventsInOrder) {
    Score score;
    score.note(kTestPart, 2, 1, 60);
    score.note(kTestPart, 1, 1, 61);
    score.note(kTestPart, 2, 1, 62);
    score.note(kTestPart, 0, 1, 63);
    score.sort();
    // Events with the same start keep the order they were added, so 60 stays ahead of 62.
    EXPECT_EQ(pitches(score), (std::vector<float>{63, 61, 60, 62}));
}

TEST(Score, LegatoMelodyNotesSlideInFromTheNoteBefore) {
    Part sliding = kTestPart;
    sliding.slide = true;
    Score score;
    // Joined steps slide; the leap of an octave, the note after a rest and the first do not.
    score.melody(sliding, 0, "E5:1 D5:1 D6:1 r:1 C5:1 D5:.5");
    ASSERT_EQ(score.events.size(), 5u);
    // A slideFrom of 0 means no slide; otherwise it holds the previous note's number, 76 for E5
    // and 72 for C5.
    EXPECT_EQ(score.events[0].slideFrom, 0.0f);
    EXPECT_EQ(score.events[1].slideFrom, 76.0f);
    EXPECT_EQ(score.events[2].slideFrom, 0.0f);
    EXPECT_EQ(score.events[3].slideFrom, 0.0f);
    EXPECT_EQ(score.events[4].slideFrom, 72.0f);
    // Without the part asking for it, nothing slides.
    Score plain;
    plain.melody(kTestPart, 0, "E5:1 D5:1");
    EXPECT_EQ(plain.events[1].slideFrom, 0.0f);
}

TEST(Score, PingPongArpeggiosAlternateSides) {
    Score arp;
    arp.arpeggio(kTestPart, progression(0, "Am:2"), 57, 0.5, "0123", 0.8f, true);
    ASSERT_EQ(arp.events.size(), 4u);
    // With ping-pong on, the pan alternates between the part's 0.25 and its mirror, -0.25.
    EXPECT_FLOAT_EQ(arp.events[0].pan, 0.25f);
    EXPECT_FLOAT_EQ(arp.events[1].pan, -0.25f);
    EXPECT_FLOAT_EQ(arp.events[2].pan, 0.25f);
}
