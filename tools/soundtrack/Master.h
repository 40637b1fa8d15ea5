// The master chain of the mix bus, one stereo sample at a time: a 20 Hz high-pass (removes the
// DC the sine voices leave), a gentle stereo-linked compressor, and a look-ahead limiter that keeps
// every sample and the points between them (4x interpolated) under kCeiling. Output comes out
// kLatency samples late; the state is a few hundred floats, allocated at construction.
#pragma once

#include <array>
#include <vector>

namespace soundtrack {

// Linear full scale: -2.1 dBFS leaves room under -1 dBTP for the MP3's overshoot and for the
// peaks between samples of the bright hats and claps that the 4x interpolation here underrates.
constexpr float kCeiling = 0.78524f;

class Master {
public:
    // Samples between a sample going in and the same sample coming out.
    static constexpr int kLookahead = 63;
    static constexpr int kInterpolationDelay = 4;
    static constexpr int kLatency = kLookahead + kInterpolationDelay;

    // Without dynamics only the high-pass and the delay remain: stems measured that way add up
    // to the mix before its (linked, common) gain changes.
    explicit Master(bool dynamics = true);

    // Takes one stereo sample in and gives the one kLatency samples older back.
    void process(float left, float right, float& outLeft, float& outRight);

    // The compressor's gain (linear) applied to the latest sample, for tests.
    float compressorGain() const { return static_cast<float>(compGain); }

private:
    struct HighPass {
        double b0, b1, b2, a1, a2;
        double z1 = 0.0, z2 = 0.0;
        double process(double x) {
            const double y = b0 * x + z1;
            z1 = b1 * x - a1 * y + z2;
            z2 = b2 * x - a2 * y;
            return y;
        }
    };

    HighPass highPass[2];
    bool dynamics = true;
    double detector = 0.0;
    double compGain = 1.0;
    // The last 8 compressed samples of each side, for the interpolator (newest last).
    std::array<std::array<float, 8>, 2> history{};
    // Gains each sample needs, the running minimum, the released gain and its box average.
    std::vector<float> needed;
    std::vector<float> released;
    std::vector<float> delayed[2];
    double boxSum = 0.0;
    float lastReleased = 1.0f;
    int position = 0;
    int delayPosition = 0;
};

}  // namespace soundtrack
