#include "tools/soundtrack/Arrangement.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "tools/soundtrack/ArrangementParts.h"

namespace soundtrack {

namespace {
// Drummers are not machines: every hit a little louder or softer (up to 10 %), and the hats and
// shakers up to 3 ms early or late. Seeded, so every render is the same; kicks, snares and the
// crash stay on the grid the pictures are cut to.
void humanise(Score& score) {
    uint32_t state = 0x2545F491u;
    const auto random = [&state]() {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return static_cast<float>(static_cast<int32_t>(state)) * (1.0f / 2147483648.0f);
    };
    for (Event& event : score.events) {
        if (event.instrument > Instrument::Shaker) continue;
        event.velocity *= 1.0f + 0.1f * random();
        const bool hat = event.instrument == Instrument::ClosedHat || event.instrument == Instrument::OpenHat ||
                         event.instrument == Instrument::Shaker;
        if (hat) event.start = std::max<int64_t>(0, event.start + std::llround(random() * 0.003 * kSampleRate));
    }
}
}  // namespace

Score composeSoundtrack() {
    Score score;
    composeOpening(score);
    composeMiddle(score);
    composeLate(score);
    composeClosing(score);
    clearFillBeats(score);
    humanise(score);
    score.sort();
    return score;
}

}  // namespace soundtrack
