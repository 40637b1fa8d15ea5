#include <gtest/gtest.h>

#include "audio/BeatClock.h"
#include "audio/MusicPlayer.h"
#include "tests/support/ScriptedAudio.h"

namespace {

// Every question reads the play position through the music player, so a stream is started
// on the scripted service and the test sets the positions it reports.
class BeatClockTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(music.play(SALSPURA_SOURCE_DIR "/CMakeLists.txt", 255), 1); }
    void at(int32_t t) {
        audio().times.clear();
        audio().time = t;
    }
    ScriptedAudio& audio() { return scripted; }

    ScriptedAudio scripted;
    MusicPlayer music{scripted};
    BeatClock show{music, -10, 200};
};

TEST_F(BeatClockTest, BeatsLastAWholeNumberOfMilliseconds) {
    struct Case {
        int bpm;
        int beat;
        int ms;
    };
    // 60000 / bpm truncated: 7 bpm beats are 8571 ms, so beat 7 starts at 59997, not 60000.
    const Case cases[] = {{200, 7, 2100}, {140, 7, 2996},          {7, 7, 59997},
                          {1, 7, 420000}, {59999, 100000, 100000}, {60000, 100000, 100000}};
    for (const Case& c : cases) {
        BeatClock clock(music, 25, c.bpm);
        EXPECT_EQ(clock.beatTime(0), 25) << c.bpm;
        EXPECT_EQ(clock.beatTime(c.beat), c.ms + 25) << c.bpm;
    }
    EXPECT_EQ(audio().timeReads, 0);
}

TEST_F(BeatClockTest, BeatTimeNeedsNoPlayPosition) {
    struct Case {
        int beat;
        int ms;
    };
    const Case cases[] = {{4, 1190}, {550, 300 * 550 - 10}, {0, -10}, {-1, -310}, {557, 167090}};
    for (const Case& c : cases) EXPECT_EQ(show.beatTime(c.beat), c.ms) << c.beat;
    EXPECT_EQ(audio().timeReads, 0);
}

TEST_F(BeatClockTest, CurrentBeatTruncatesTowardZero) {
    struct Case {
        int32_t t;
        int beat;
    };
    // A whole beat before beat 0 reads 0 too: the quotient is truncated, not floored.
    const Case cases[] = {{289, 0}, {290, 1}, {590, 2}, {0, 0}, {-10, 0}, {-309, 0}, {-310, -1}, {164990, 550}};
    for (const Case& c : cases) {
        at(c.t);
        EXPECT_EQ(show.currentBeat(), c.beat) << c.t;
    }
}

TEST_F(BeatClockTest, CurrentStepCountsWholeFractionsOfABeat) {
    struct Case {
        int n;
        int32_t t;
        int step;
    };
    const Case cases[] = {{4, 64, 0}, {4, 65, 1},  {4, 140, 2}, {2, 139, 0}, {2, 140, 1}, {8, 27, 0},
                          {8, 28, 1}, {1, 289, 0}, {1, 290, 1}, {4, -84, 0}, {4, -85, -1}};
    for (const Case& c : cases) {
        at(c.t);
        EXPECT_EQ(show.currentStep(c.n), c.step) << c.n << " at " << c.t;
    }
}

TEST_F(BeatClockTest, IsPastIsStrictAndDividesAsReals) {
    struct Case {
        int beat;
        int divisor;
        int32_t t;
        bool past;
    };
    const Case cases[] = {
        {44, 1, 13190, false},
        {44, 1, 13191, true},
        // 107 / 4 is 26.75 beats, not 26.
        {107, 4, 8015, false},
        {107, 4, 8016, true},
        {107, 4, 7791, false},
        {0, 1, -10, false},
        {0, 1, -9, true},
        // The cue time is not truncated first: -52 is past -52.857 ms.
        {-1, 7, -53, false},
        {-1, 7, -52, true},
        {1, 7, 32, false},
        {1, 7, 33, true},
    };
    for (const Case& c : cases) {
        at(c.t);
        EXPECT_EQ(show.isPast(c.beat, c.divisor), c.past) << c.beat << "/" << c.divisor << " at " << c.t;
    }
}

TEST_F(BeatClockTest, IsWithinIsOpenAtItsStartAndClosedAtItsEnd) {
    struct Case {
        int start;
        int span;
        int divisor;
        int32_t t;
        bool within;
    };
    const Case cases[] = {
        {12, 6, 1, 3590, false},
        {12, 6, 1, 3591, true},
        {12, 6, 1, 5390, true},
        {12, 6, 1, 5391, false},
        {20, 2, 1, 5990, false},
        {20, 2, 1, 5991, true},
        {20, 2, 1, 6590, true},
        {20, 2, 1, 6591, false},
        // span / divisor is a whole quotient: 7 / 4 is one beat.
        {12, 7, 4, 3890, true},
        {12, 7, 4, 3891, false},
        // A span below its divisor covers nothing.
        {12, 3, 4, 3590, false},
        {12, 3, 4, 3591, false},
        {12, 3, 4, 3600, false},
        {12, 3, 4, 5000, false},
    };
    for (const Case& c : cases) {
        at(c.t);
        EXPECT_EQ(show.isWithin(c.start, c.span, c.divisor), c.within)
            << c.start << "+" << c.span << "/" << c.divisor << " at " << c.t;
    }
}

TEST_F(BeatClockTest, IsWithinReadsThePositionTwiceOnlyAfterTheStart) {
    struct Case {
        std::vector<int32_t> times;
        bool within;
        int reads;
    };
    const Case cases[] = {
        {{3590, 4000}, false, 1},                           // not yet started: the end is not asked
        {{3591, 5391}, false, 2},                           // started, but past the end by the second read
        {{3591, 5390}, true, 2},  {{5391, 4000}, true, 2},  // only the second read is compared with the end...
        {{4000, 3000}, true, 2},                            // ...and never with the start
    };
    for (const Case& c : cases) {
        audio().times.assign(c.times.begin(), c.times.end());
        audio().timeReads = 0;
        EXPECT_EQ(show.isWithin(12, 6, 1), c.within) << c.times[0] << "," << c.times[1];
        EXPECT_EQ(audio().timeReads, c.reads) << c.times[0] << "," << c.times[1];
    }
}

TEST_F(BeatClockTest, EveryQuestionReadsThePositionAfresh) {
    audio().times = {289, 290, 590};
    EXPECT_EQ(show.currentBeat(), 0);
    EXPECT_EQ(show.currentBeat(), 1);
    EXPECT_EQ(show.currentBeat(), 2);
    EXPECT_EQ(audio().timeReads, 3);
}

TEST_F(BeatClockTest, OneHundredFortyBpmBeatsAre428Milliseconds) {
    BeatClock clock(music, 0, 140);
    EXPECT_EQ(clock.beatTime(7), 2996);
    struct Case {
        int32_t t;
        int beat;
    };
    const Case cases[] = {{427, 0}, {428, 1}, {2995, 6}, {2996, 7}, {2999, 7}};
    for (const Case& c : cases) {
        at(c.t);
        EXPECT_EQ(clock.currentBeat(), c.beat) << c.t;
    }
    at(2996);
    EXPECT_FALSE(clock.isPast(7, 1));
    at(2997);
    EXPECT_TRUE(clock.isPast(7, 1));
    EXPECT_TRUE(clock.isWithin(7, 1, 1));
    at(3424);
    EXPECT_TRUE(clock.isWithin(7, 1, 1));
    at(3425);
    EXPECT_FALSE(clock.isWithin(7, 1, 1));
}

}  // namespace
