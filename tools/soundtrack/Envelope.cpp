/*
 * Prepares a note's envelope and its plain decay, turning times in seconds into the per-sample
 * steps and multipliers that next() applies.
 */
#include "tools/soundtrack/Envelope.h"

#include "tools/soundtrack/Units.h"

namespace soundtrack {

void Envelope::start(double attack, double decay, float sustainLevel, double release, int64_t gateSamples) {
    level = 0.0f;
    const double attackSamples = attack * kSampleRate;
    // Under one sample of attack, the first next() jumps straight to full level.
    attackStep = attackSamples < 1.0 ? 1.0f : static_cast<float>(1.0 / attackSamples);
    decayFactor = decayPerSample(decay);
    sustain = sustainLevel;
    releaseFactor = decayPerSample(release);
    gate = gateSamples;
    age = 0;
    attacking = true;
}

void Decay::start(double seconds, float from) {
    level = from;
    factor = decayPerSample(seconds);
}

}  // namespace soundtrack
