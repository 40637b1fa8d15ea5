#include "tools/soundtrack/Master.h"

#include <algorithm>
#include <cmath>

#include "tools/soundtrack/Units.h"

namespace soundtrack {

namespace {
// The compressor: levels (dBFS, mean power of both sides) above the threshold rise by 1/kRatio
// over a 6 dB knee; the make-up gain brings the whole back up.
constexpr double kThresholdDb = -16.0;
constexpr double kRatio = 1.5;
constexpr double kKneeDb = 6.0;
constexpr double kMakeUpDb = 1.4;
constexpr double kAttackSeconds = 0.012;
constexpr double kReleaseSeconds = 0.25;
// The limiter lets go of a peak over 80 ms.
constexpr double kLimiterRelease = 0.08;
constexpr int kPhases = 4;
constexpr int kTaps = 8;

// Hann-windowed sinc taps for the points a quarter, a half and three quarters past sample 3 of 8.
struct Interpolator {
    float taps[kPhases][kTaps] = {};
    Interpolator() {
        for (int p = 1; p < kPhases; ++p) {
            for (int t = 0; t < kTaps; ++t) {
                const double x = static_cast<double>(t - 3) - static_cast<double>(p) / kPhases;
                const double sinc = std::sin(kPi * x) / (kPi * x);
                const double window = 0.5 + 0.5 * std::cos(kPi * x / (kTaps / 2));
                taps[p][t] = static_cast<float>(sinc * window);
            }
        }
    }
};

const Interpolator& interpolator() {
    static const Interpolator table;
    return table;
}

double coefficient(double seconds) {
    return std::exp(-1.0 / (seconds * kSampleRate));
}
}  // namespace

Master::Master(bool withDynamics)
    : dynamics(withDynamics),
      needed(static_cast<size_t>(kLookahead + 1), 1.0f),
      released(static_cast<size_t>(kLookahead + 1), 1.0f),
      delayed{std::vector<float>(static_cast<size_t>(kLookahead), 0.0f),
              std::vector<float>(static_cast<size_t>(kLookahead), 0.0f)} {
    // Second-order Butterworth high-pass at 20 Hz (bilinear transform).
    const double w = 2.0 * kPi * 20.0 / kSampleRate;
    const double alpha = std::sin(w) / (2.0 * 0.7071067811865476);
    const double c = std::cos(w);
    const double a0 = 1.0 + alpha;
    for (HighPass& f : highPass) {
        f.b0 = (1.0 + c) / 2.0 / a0;
        f.b1 = -(1.0 + c) / a0;
        f.b2 = f.b0;
        f.a1 = -2.0 * c / a0;
        f.a2 = (1.0 - alpha) / a0;
    }
    boxSum = static_cast<double>(kLookahead + 1);
}

void Master::process(float left, float right, float& outLeft, float& outRight) {
    static const double attack = coefficient(kAttackSeconds);
    static const double release = coefficient(kReleaseSeconds);
    static const float limiterRelease = static_cast<float>(coefficient(kLimiterRelease));

    const double l = highPass[0].process(left);
    const double r = highPass[1].process(right);

    const double power = 0.5 * (l * l + r * r);
    detector = power + (detector - power) * (power > detector ? attack : release);
    const double over = 10.0 * std::log10(detector + 1e-12) - kThresholdDb;
    const double slope = 1.0 / kRatio - 1.0;
    double reductionDb = 0.0;
    if (over >= kKneeDb / 2) {
        reductionDb = slope * over;
    } else if (over > -kKneeDb / 2) {
        const double into = over + kKneeDb / 2;
        reductionDb = slope * into * into / (2.0 * kKneeDb);
    }
    compGain = dynamics ? std::pow(10.0, (reductionDb + kMakeUpDb) / 20.0) : 1.0;

    float inputs[2] = {static_cast<float>(l * compGain), static_cast<float>(r * compGain)};
    float peak = 0.0f;
    for (int side = 0; side < 2; ++side) {
        auto& h = history[static_cast<size_t>(side)];
        std::rotate(h.begin(), h.begin() + 1, h.end());
        h[7] = inputs[side];
        // Sample 3 is the one now judged: it and the points between it and sample 4.
        peak = std::max({peak, std::fabs(h[3]), std::fabs(h[4])});
        for (int p = 1; p < kPhases; ++p) {
            float y = 0.0f;
            for (int t = 0; t < kTaps; ++t) y += interpolator().taps[p][t] * h[static_cast<size_t>(t)];
            peak = std::max(peak, std::fabs(y));
        }
    }
    const float need = peak > kCeiling && dynamics ? kCeiling / peak : 1.0f;

    // The newest need, the lowest of the look-ahead window, released slowly, then averaged over
    // the window so the gain is already down when the loud sample comes out.
    const size_t slot = static_cast<size_t>(position);
    needed[slot] = need;
    float lowest = need;
    for (float n : needed) lowest = std::min(lowest, n);
    const float relaxed = 1.0f - (1.0f - lastReleased) * limiterRelease;
    lastReleased = std::min(lowest, relaxed);
    boxSum += static_cast<double>(lastReleased) - static_cast<double>(released[slot]);
    released[slot] = lastReleased;
    position = (position + 1) % (kLookahead + 1);
    const float gain = static_cast<float>(boxSum / (kLookahead + 1));

    // The sample judged kLookahead samples ago leaves with the gain; the one judged now waits.
    const size_t at = static_cast<size_t>(delayPosition);
    for (int side = 0; side < 2; ++side) {
        std::vector<float>& line = delayed[static_cast<size_t>(side)];
        const float leaving = line[at];
        line[at] = history[static_cast<size_t>(side)][3];
        const float shaped = leaving * gain;
        (side == 0 ? outLeft : outRight) = dynamics ? std::clamp(shaped, -kCeiling, kCeiling) : shaped;
    }
    delayPosition = (delayPosition + 1) % kLookahead;
}

}  // namespace soundtrack
