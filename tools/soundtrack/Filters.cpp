/*
 * Computes filter coefficients from cutoffs in hertz, clamping each cutoff first so the tan() and
 * exp() stay finite.
 */
#include "tools/soundtrack/Filters.h"

#include <cmath>

#include "tools/soundtrack/Units.h"

namespace soundtrack {

namespace {
float clampCutoff(float hz) {
    const float highest = 0.45f * kSampleRate;
    if (hz < 10.0f) return 10.0f;
    return hz > highest ? highest : hz;
}
}  // namespace

void Svf::tune(float hz, float q) {
    // g is the prewarped integrator gain of the trapezoidal filter.
    const float g = std::tan(kPi * clampCutoff(hz) / kSampleRate);
    k = 1.0f / q;
    a1 = 1.0f / (1.0f + g * (g + k));
    a2 = g * a1;
    a3 = g * a2;
}

void OnePole::tune(float hz) {
    coefficient = 1.0f - std::exp(-2.0f * kPi * clampCutoff(hz) / kSampleRate);
}

}  // namespace soundtrack
