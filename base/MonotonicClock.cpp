/*
 * Reads and sleeps on CLOCK_MONOTONIC in whole milliseconds; the sleep splits ms into seconds and
 * nanoseconds for an absolute (TIMER_ABSTIME) deadline.
 */
#include "base/MonotonicClock.h"

#include <time.h>

uint64_t monotonicMs() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<uint64_t>(ts.tv_sec) * 1000u + static_cast<uint64_t>(ts.tv_nsec) / 1000000u;
}

bool sleepUntilMonotonicMs(uint64_t ms) {
    timespec ts{};
    ts.tv_sec = static_cast<time_t>(ms / 1000u);
    ts.tv_nsec = static_cast<long>((ms % 1000u) * 1000000u);
    return clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &ts, nullptr) == 0;
}
