// Renders any stretch of the song from its sorted score into interleaved stereo floats (left,
// right), within the master's ceiling. Voices begun earlier are run silently up to the stretch
// and the effects warm up over 3 s of pre-roll, so a stretch sounds as in the whole song.
#pragma once

#include <cstdint>
#include <vector>

#include "tools/soundtrack/Score.h"
#include "tools/soundtrack/Units.h"

namespace soundtrack {

// Reverb and echo tails are gone (60 dB down) after this many samples.
constexpr int64_t kPreroll = 3 * kSampleRate;

// Samples [from, to) of the song, 2 * (to - from) floats.
// `dynamics` false bypasses the master's compressor and limiter, for measuring stems.
std::vector<float> renderSection(const Score& score, int64_t from, int64_t to, bool dynamics = true);

}  // namespace soundtrack
