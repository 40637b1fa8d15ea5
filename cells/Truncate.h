// Real to integer by truncation toward zero, as the picture mappings need it, made total:
// values beyond +-2^30 (and NaN) land far outside any picture instead of being undefined.
#pragma once

inline int truncToInt(double v) {
    constexpr double kLimit = 1073741824.0;
    if (v < kLimit && v > -kLimit) return static_cast<int>(v);
    return v > 0 ? static_cast<int>(kLimit) : -static_cast<int>(kLimit);
}
