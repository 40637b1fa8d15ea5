// The mix bus: each voice's block through its channel (fader, pan, sends, kick ducking), the
// shared reverb and echo, then the master gain and the master chain (high-pass, compressor,
// limiter), whose output is Master::kLatency samples late. Blocks of at most kBlock samples;
// buffers are allocated at construction.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "tools/soundtrack/Echo.h"
#include "tools/soundtrack/Event.h"
#include "tools/soundtrack/Master.h"
#include "tools/soundtrack/Reverb.h"

namespace soundtrack {

constexpr int kBlock = 512;
constexpr float kMasterGain = 0.58f;

class Mixer {
public:
    // `dynamics` false leaves out the master's compressor and limiter (for measuring stems).
    explicit Mixer(bool dynamics = true);

    // Starts a block of `count` samples whose first sample is song sample `first`.
    void beginBlock(int64_t first, int count);
    // Marks a kick hit: the ducked channels dip from this sample on. All kicks of a block come
    // before its first add().
    void kickAt(int64_t sample, float velocity);
    // Adds one voice's block (mono), `offset` samples into the block.
    void add(const Event& event, const float* signal, int offset, int count);
    // Finishes the block: effects, master gain and chain, interleaved into out (2 * count); the
    // block's samples come out Master::kLatency samples later.
    void endBlock(float* out);

private:
    void shapeDuck();

    std::vector<float> left, right, reverbSend, echoSend, duck, duckShape;
    Reverb reverb;
    Echo echo;
    Master master;
    int64_t blockFirst = 0;
    int blockCount = 0;
    int64_t lastKick = INT64_MIN / 2;
    float lastKickLevel = 0.0f;
    bool duckShaped = false;
    std::vector<std::pair<int64_t, float>> pendingKicks;
};

}  // namespace soundtrack
