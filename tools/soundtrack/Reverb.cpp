#include "tools/soundtrack/Reverb.h"

namespace soundtrack {

namespace {
const int kCombLengths[8] = {1116, 1188, 1277, 1356, 1422, 1491, 1557, 1617};
const int kAllPassLengths[4] = {556, 441, 341, 225};
const int kStereoSpread = 23;
// Eight resonating combs add up to far more than their input; this scales the send so the wet
// signal comes out near the send's own loudness.
const float kInputGain = 0.04f;
}  // namespace

Reverb::Reverb() {
    for (int side = 0; side < 2; ++side) {
        const int extra = side * kStereoSpread;
        for (int length : kCombLengths) combs[side].emplace_back(length + extra);
        for (int length : kAllPassLengths) allPasses[side].emplace_back(length + extra);
    }
}

void Reverb::process(const float* send, float* left, float* right, int count) {
    float* outputs[2] = {left, right};
    for (int side = 0; side < 2; ++side) {
        float* out = outputs[side];
        for (int i = 0; i < count; ++i) {
            const float input = send[i] * kInputGain;
            float sum = 0.0f;
            for (auto& comb : combs[side]) sum += comb.process(input, feedback, damping);
            for (auto& pass : allPasses[side]) sum = pass.process(sum);
            out[i] += sum;
        }
    }
}

}  // namespace soundtrack
