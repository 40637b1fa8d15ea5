/*
 * Mixes each block on its way to the master. Every voice's mono block goes onto the dry left and
 * right buses and the two effect sends, scaled by its channel's fader, send levels and a
 * constant-power pan. It is also lowered by a ducking envelope built from that block's kicks.
 * endBlock then runs reverb and echo and sends each sample through master gain and the Master
 * chain. Each block needs this call order: beginBlock, every kickAt, the adds, endBlock. The last
 * kick and its level carry over between blocks, so a dip can continue into later blocks.
 */
#include "tools/soundtrack/Mixer.h"

#include <algorithm>
#include <cmath>

#include "tools/soundtrack/Channels.h"
#include "tools/soundtrack/Units.h"

namespace soundtrack {

namespace {
// The ducking curve after a kick: a 4 ms dip, then recovery with a 90 ms time constant.
const int kDuckAttack = kSampleRate * 4 / 1000;
const double kDuckRecovery = 0.09;
const int kDuckLength = kSampleRate / 2;

// Constant-power pan: pan -1 gives angle 0 (left 1, right 0), pan 0 gives π/4 (both about 0.707),
// pan 1 gives π/2 (left 0, right 1).
float panLeft(float pan) {
    return std::cos((pan + 1.0f) * kPi / 4.0f);
}
float panRight(float pan) {
    return std::sin((pan + 1.0f) * kPi / 4.0f);
}
}  // namespace

Mixer::Mixer(bool dynamics)
    : left(kBlock),
      right(kBlock),
      reverbSend(kBlock),
      echoSend(kBlock),
      duck(kBlock),
      duckShape(kDuckLength),
      master(dynamics) {
    // The curve rises from 0 to 1 over 176 samples (4 ms at 44,100 Hz), then decays with a
    // 3,969-sample time constant. At 22,050 samples it has fallen to about 0.004, where it is cut
    // to 0.
    for (int i = 0; i < kDuckLength; ++i) {
        duckShape[static_cast<size_t>(i)] =
            i < kDuckAttack ? static_cast<float>(i) / kDuckAttack
                            : static_cast<float>(std::exp(-(i - kDuckAttack) / (kDuckRecovery * kSampleRate)));
    }
}

// Only the first `count` samples are cleared, so `count` must not exceed kBlock. lastKick is kept
// so that an earlier kick's dip goes on.
void Mixer::beginBlock(int64_t first, int count) {
    blockFirst = first;
    blockCount = count;
    std::fill(left.begin(), left.begin() + count, 0.0f);
    std::fill(right.begin(), right.begin() + count, 0.0f);
    std::fill(reverbSend.begin(), reverbSend.begin() + count, 0.0f);
    std::fill(echoSend.begin(), echoSend.begin() + count, 0.0f);
    pendingKicks.clear();
    duckShaped = false;
}

void Mixer::kickAt(int64_t sample, float velocity) {
    pendingKicks.emplace_back(sample, velocity);
}

// Kicks are sorted by sample. A later kick replaces the earlier one's level; the two are not
// summed. Kicks before blockFirst are taken at the first sample. Example: a kick at 1,000 with
// velocity 0.8 gives 0.4 at sample 1,088, because 0.8 × 88 / 176 = 0.4.
void Mixer::shapeDuck() {
    std::sort(pendingKicks.begin(), pendingKicks.end());
    size_t next = 0;
    for (int i = 0; i < blockCount; ++i) {
        const int64_t now = blockFirst + i;
        while (next < pendingKicks.size() && pendingKicks[next].first <= now) {
            lastKick = pendingKicks[next].first;
            lastKickLevel = std::min(1.0f, pendingKicks[next].second);
            ++next;
        }
        // lastKick starts at INT64_MIN / 2, so this subtraction cannot overflow and leaves the
        // duck at 0 until the first kick.
        const int64_t age = now - lastKick;
        duck[static_cast<size_t>(i)] = age < kDuckLength ? lastKickLevel * duckShape[static_cast<size_t>(age)] : 0.0f;
    }
}

void Mixer::add(const Event& event, const float* signal, int offset, int count) {
    // Every kick of the block has been announced before its first voice arrives.
    if (!duckShaped) {
        shapeDuck();
        duckShaped = true;
    }
    const Channel& channel = channelOf(event.instrument);
    const float gl = channel.gain * panLeft(event.pan);
    const float gr = channel.gain * panRight(event.pan);
    const float toReverb = channel.gain * channel.reverbSend;
    const float toEcho = channel.gain * channel.echoSend;
    for (int i = 0; i < count; ++i) {
        const size_t at = static_cast<size_t>(offset) + static_cast<size_t>(i);
        // channel.duck sets how deep the dip goes. At 1, with the envelope at its peak, the signal
        // is silenced, and so are its sends.
        const float s = signal[i] * (1.0f - channel.duck * duck[at]);
        left[at] += s * gl;
        right[at] += s * gr;
        reverbSend[at] += s * toReverb;
        echoSend[at] += s * toEcho;
    }
}

void Mixer::endBlock(float* out) {
    // Blocks with no voices still go through the kicks, so lastKick stays current.
    if (!duckShaped) shapeDuck();
    reverb.process(reverbSend.data(), left.data(), right.data(), blockCount);
    echo.process(echoSend.data(), left.data(), right.data(), blockCount);
    for (int i = 0; i < blockCount; ++i) {
        // `out` must hold 2 × blockCount floats. The effects run before master gain, so anything
        // they write to the buses also passes through kMasterGain and the master chain.
        master.process(kMasterGain * left[static_cast<size_t>(i)], kMasterGain * right[static_cast<size_t>(i)],
                       out[2 * i], out[2 * i + 1]);
    }
}

}  // namespace soundtrack
