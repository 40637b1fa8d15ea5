// Real to integer by truncation toward zero, made total: a value beyond the chosen range
// saturates at its nearer end, and NaN gives the low end, instead of being undefined.
// truncToInt keeps within +-2^30 so a picture offset can still be added without overflow.
#pragma once

#include <cstdint>

// Truncates toward zero, clamped to [low, high]; NaN gives low.
inline int32_t truncClamped(double v, int32_t low, int32_t high) {
    if (!(v > static_cast<double>(low) - 1.0)) return low;
    if (!(v < static_cast<double>(high) + 1.0)) return high;
    return static_cast<int32_t>(v);
}

// For picture coordinates: values beyond +-2^30 land far outside any picture.
inline int truncToInt(double v) {
    constexpr int32_t kLimit = 1 << 30;
    return truncClamped(v, -kLimit, kLimit);
}

// For clock values: the whole 32-bit range.
inline int32_t truncToInt32(double v) {
    return truncClamped(v, INT32_MIN, INT32_MAX);
}
