// The soundtrack's composition in A minor at 200 beats a minute, written against the show's
// timeline (beat b at 300 b ms): stars 0, fire 10 (accents 12, 20, 21, 28, 36), swinging title
// 44, dancers 108, horns 172, strip 178, snake 228, theme 324, fountain 388, spectrum 420,
// waves 452, credits 484 and 500, finale 517, outro 557. The song is kSongBeats beats long.
#pragma once

#include <cstdint>

#include "tools/soundtrack/Score.h"
#include "tools/soundtrack/Units.h"

namespace soundtrack {

constexpr int kSongBeats = 606;
constexpr int64_t kSongSamples = static_cast<int64_t>(kSongBeats) * kSamplesPerBeat;

// The whole song, sorted by start.
Score composeSoundtrack();

}  // namespace soundtrack
