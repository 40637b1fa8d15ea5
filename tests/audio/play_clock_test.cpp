#include <gtest/gtest.h>

#include "audio/PlayClock.h"

namespace {

constexpr int64_t kMs = 1000000;  // nanoseconds
// Buffers of 441 frames last exactly 10 ms, which keeps the tables readable.
constexpr int kBuffer = 441;

struct Step {
    int64_t callbackStream;  // -1: no callback in this step
    int handed;
    int64_t atMs;  // the callback (if any) and then the question, at this time
    int64_t heard;
};

void run(PlayClock& clock, const Step* steps, size_t count, int64_t end = -1) {
    for (size_t i = 0; i < count; ++i) {
        const Step& s = steps[i];
        if (s.callbackStream >= 0) clock.callback(s.callbackStream, s.handed, kBuffer, s.atMs * kMs);
        EXPECT_EQ(clock.heard(s.atMs * kMs, end), s.heard) << "step " << i << " at " << s.atMs << " ms";
    }
}

TEST(PlayClockTest, HoldsAtTheStartUntilTheFirstCallback) {
    PlayClock clock;
    clock.reset(0, kBuffer);
    EXPECT_EQ(clock.heard(0, -1), 0);
    EXPECT_EQ(clock.heard(500 * kMs, -1), 0);
    clock.reset(5000, kBuffer);
    EXPECT_EQ(clock.heard(600 * kMs, -1), 5000);
}

TEST(PlayClockTest, FollowsCallbacksLessTheLatencyAndInterpolates) {
    PlayClock clock;
    clock.reset(0, kBuffer);
    const Step steps[] = {
        {0, kBuffer, 0, 0},  // the first buffer is still behind the latency
        {-1, 0, 5, 0},
        {441, kBuffer, 10, 0},
        {-1, 0, 15, 220},
        {882, kBuffer, 20, 441},
        {-1, 0, 25, 661},
        // A late callback: the device plays on into what it was given, and no further.
        {-1, 0, 35, 1102},
        {-1, 0, 45, 1323},
        {-1, 0, 60, 1323},
        // The decoder fell behind: the device got silence and the stream did not move; the
        // estimate from that callback is lower than what was already said, so it holds.
        {1323, 0, 50 + 10, 1323},
        {1323, kBuffer, 70, 1323},
        {-1, 0, 75, 1323},
        {-1, 0, 85, 1543},
    };
    run(clock, steps, std::size(steps));
}

TEST(PlayClockTest, AfterTheLastFramesItStaysAtTheEnd) {
    PlayClock clock;
    clock.reset(0, kBuffer);
    // 1000 frames of music, then the device goes on with silence.
    const Step steps[] = {
        {0, kBuffer, 0, 0}, {441, kBuffer, 10, 0}, {882, 118, 20, 441}, {1000, 0, 30, 882},
        {-1, 0, 33, 1000},  {1000, 0, 40, 1000},   {-1, 0, 45, 1000},   {1000, 0, 50, 1000},
    };
    run(clock, steps, std::size(steps));
}

TEST(PlayClockTest, NeverGoesBackAndIsClampedToTheEnd) {
    PlayClock clock;
    clock.reset(0, kBuffer);
    clock.callback(10000, kBuffer, kBuffer, 0);
    EXPECT_EQ(clock.heard(5 * kMs, -1), 10000 - 441 + 220);
    // The clock read earlier than before: the answer stays.
    EXPECT_EQ(clock.heard(2 * kMs, -1), 10000 - 441 + 220);
    EXPECT_EQ(clock.heard(8 * kMs, 9800), 9800);
    EXPECT_EQ(clock.heard(9 * kMs, 9800), 9800);
}

TEST(PlayClockTest, ANewDeviceStartsWhereTheListenerIs) {
    PlayClock clock;
    clock.reset(0, kBuffer);
    clock.callback(0, kBuffer, kBuffer, 0);
    clock.callback(441, kBuffer, kBuffer, 10 * kMs);
    EXPECT_EQ(clock.heard(15 * kMs, -1), 220);
    clock.reset(220, kBuffer);
    const Step steps[] = {
        {-1, 0, 100, 220}, {220, kBuffer, 110, 220}, {-1, 0, 115, 220}, {661, kBuffer, 120, 220}, {-1, 0, 125, 440},
    };
    run(clock, steps, std::size(steps));
}

}  // namespace
