// The live clock: it never runs backwards, and a sleep until a point of it does not return
// before that point (a signal aside, which these tests do not send).
#include "base/MonotonicClock.h"

#include <gtest/gtest.h>

namespace {

TEST(MonotonicClock, NeverRunsBackwards) {
    uint64_t last = monotonicMs();
    for (int i = 0; i < 100000; ++i) {
        const uint64_t now = monotonicMs();
        ASSERT_GE(now, last);
        last = now;
    }
}

TEST(MonotonicClock, SleepEndsAtOrAfterItsTarget) {
    for (const uint64_t ahead : {0u, 1u, 15u}) {
        const uint64_t target = monotonicMs() + ahead;
        EXPECT_TRUE(sleepUntilMonotonicMs(target)) << ahead;
        EXPECT_GE(monotonicMs(), target) << ahead;
    }
}

TEST(MonotonicClock, ATargetInThePastReturnsAtOnceWithoutError) {
    const uint64_t now = monotonicMs();
    ASSERT_GT(now, 1000u);
    EXPECT_TRUE(sleepUntilMonotonicMs(now - 1000));
    EXPECT_GE(monotonicMs(), now);
}

}  // namespace
