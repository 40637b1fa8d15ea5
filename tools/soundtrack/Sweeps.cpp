#include "tools/soundtrack/Sweeps.h"

#include <cmath>

#include "tools/soundtrack/Units.h"

namespace soundtrack {

void RiserVoice::start(const Event& event, uint32_t seed) {
    noise.seed(seed);
    age = 0;
    length = event.length > 0 ? event.length : 1;
    velocity = event.velocity;
    q = 1.5f + 3.0f * event.tone;
    // The band-pass peaks at q times its input: keep the riser's loudness the same at any q.
    bandLevel = 1.2f / std::sqrt(q);
    untilRetune = 0;
}

void RiserVoice::render(float* out, int count) {
    const int fadeOut = kSampleRate / 50;
    for (int i = 0; i < count; ++i, ++age) {
        const float progress = age < length ? static_cast<float>(age) / static_cast<float>(length) : 1.0f;
        if (--untilRetune <= 0) {
            filter.tune(300.0f * std::exp2(4.9f * progress), q);
            untilRetune = kRetuneInterval;
        }
        float level = progress * progress;
        if (age >= length) level *= 1.0f - static_cast<float>(age - length) / static_cast<float>(fadeOut);
        if (level < 0.0f) level = 0.0f;
        filter.process(noise.next());
        out[i] = velocity * bandLevel * filter.band * level;
    }
}

void ImpactVoice::start(const Event& event, uint32_t seed) {
    (void)seed;
    baseIncrement = hzToIncrement(35.0);
    body.increment = hzToIncrement(90.0);
    sweep.start(0.15);
    amp.start(0.55);
    velocity = event.velocity;
}

void ImpactVoice::render(float* out, int count) {
    for (int i = 0; i < count; ++i) {
        body.increment = baseIncrement * (1.0f + 1.57f * sweep.next());
        // The octave, locked to the fundamental: small speakers that lose 35 Hz still play 70 Hz,
        // and the ear fills the fundamental back in.
        const float octave = sineOfPhase(wrapPhase(2.0f * body.phase));
        const float tone = 0.75f * body.next() + 0.6f * octave;
        out[i] = velocity * softClip(2.0f * tone * amp.next()) * 1.5f;
    }
}

}  // namespace soundtrack
