// The live clock: CLOCK_MONOTONIC in milliseconds since an unspecified start (64 bits: it never
// wraps), and sleeping until an absolute point of it (so a late wake-up never adds to the next
// wait). Live ports only: a recording keeps its own clock and never reads this one.
#pragma once

#include <cstdint>

uint64_t monotonicMs();

// Sleeps until the monotonic clock reaches ms; returns early, false, when a signal arrives.
bool sleepUntilMonotonicMs(uint64_t ms);
