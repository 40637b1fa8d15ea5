// The mix bus: each voice's block through its channel (fader, pan, sends, kick ducking), the
// shared reverb and echo, then the master gain and a soft ceiling of -1.9 dBFS (room for the
// MP3's overshoot). Blocks of at most kBlock samples; buffers are allocated at construction.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "tools/soundtrack/Echo.h"
#include "tools/soundtrack/Event.h"
#include "tools/soundtrack/Reverb.h"

namespace soundtrack {

constexpr int kBlock = 512;
constexpr float kMasterGain = 0.58f;
constexpr float kKnee = 0.66f;
constexpr float kCeiling = 0.80f;

// Gain above the knee bends smoothly toward the ceiling instead of clipping.
float softCeiling(float x);

class Mixer {
public:
    Mixer();

    // Starts a block of `count` samples whose first sample is song sample `first`.
    void beginBlock(int64_t first, int count);
    // Marks a kick hit: the ducked channels dip from this sample on. All kicks of a block come
    // before its first add().
    void kickAt(int64_t sample, float velocity);
    // Adds one voice's block (mono), `offset` samples into the block.
    void add(const Event& event, const float* signal, int offset, int count);
    // Finishes the block: effects, master gain and ceiling, interleaved into out (2 * count).
    void endBlock(float* out);

private:
    void shapeDuck();

    std::vector<float> left, right, reverbSend, echoSend, duck, duckShape;
    Reverb reverb;
    Echo echo;
    int64_t blockFirst = 0;
    int blockCount = 0;
    int64_t lastKick = INT64_MIN / 2;
    float lastKickLevel = 0.0f;
    bool duckShaped = false;
    std::vector<std::pair<int64_t, float>> pendingKicks;
};

}  // namespace soundtrack
