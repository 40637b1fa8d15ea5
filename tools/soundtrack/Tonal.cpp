#include "tools/soundtrack/Tonal.h"

#include <cmath>

#include "tools/soundtrack/Units.h"

namespace soundtrack {

namespace {
// Ratio of a pitch change in semitones.
float semitones(float amount) { return std::exp2(amount / 12.0f); }

// Start phases spread per voice so stacked oscillators never begin in step.
float spreadPhase(uint32_t seed, int index) {
    return static_cast<float>((seed * 40503u + static_cast<uint32_t>(index) * 9973u) % 1000u) / 1000.0f;
}
}  // namespace

void BassVoice::start(const Event& event, uint32_t seed) {
    const float inc = hzToIncrement(midiToHz(event.note));
    saw.increment = inc;
    square.increment = inc * semitones(0.08f);
    square.phase = spreadPhase(seed, 1);
    sub.increment = inc;
    const float weight = event.tone;
    cutoff = 180.0f + 250.0f * weight;
    cutoffRange = 700.0f + 2200.0f * weight;
    drive = 1.0f + 2.5f * weight;
    amp.start(0.003, 0.25, 0.75f, kRelease, event.length);
    sweep.start(0.09 + 0.06 * weight);
    velocity = event.velocity;
    untilRetune = 0;
}

void BassVoice::render(float* out, int count) {
    const float scale = velocity / softClip(drive * 1.1f);
    for (int i = 0; i < count; ++i) {
        if (--untilRetune <= 0) {
            filter.tune(cutoff + cutoffRange * sweep.level, 1.1f);
            untilRetune = kRetuneInterval;
        }
        sweep.level *= sweep.factor;
        filter.process(0.5f * saw.next() + 0.5f * square.next());
        const float body = 0.6f * filter.low + 0.6f * sub.next();
        out[i] = scale * softClip(drive * body) * amp.next();
    }
}

double SawStackVoice::tail(const Event& event) {
    return 6.9 * (event.instrument == Instrument::Pad ? kPadRelease : kBrassRelease);
}

void SawStackVoice::start(const Event& event, uint32_t seed) {
    static const float detune[3] = {-0.11f, 0.0f, 0.12f};
    const float inc = hzToIncrement(midiToHz(event.note));
    for (int s = 0; s < 3; ++s) {
        saws[s].increment = inc * semitones(detune[s]);
        saws[s].phase = spreadPhase(seed, s);
    }
    if (event.instrument == Instrument::Pad) {
        cutoff = 700.0f + 2600.0f * event.tone;
        cutoffRange = 400.0f;
        amp.start(0.22, 1.2, 0.8f, kPadRelease, event.length);
        bite.start(0.6, 2.0, 0.5f, kPadRelease, event.length);
    } else {
        cutoff = 450.0f + 600.0f * event.tone;
        cutoffRange = 2500.0f + 2500.0f * event.tone;
        amp.start(0.006, 0.25, 0.7f, kBrassRelease, event.length);
        bite.start(0.018, 0.12, 0.3f, kBrassRelease, event.length);
    }
    velocity = event.velocity;
    untilRetune = 0;
}

void SawStackVoice::render(float* out, int count) {
    const float scale = velocity * (1.0f / 2.2f);
    for (int i = 0; i < count; ++i) {
        const float opening = bite.next();
        if (--untilRetune <= 0) {
            filter.tune(cutoff + cutoffRange * opening, 0.8f);
            untilRetune = kRetuneInterval;
        }
        filter.process(saws[0].next() + saws[1].next() + saws[2].next());
        out[i] = scale * filter.low * amp.next();
    }
}

void LeadVoice::start(const Event& event, uint32_t seed) {
    baseIncrement = hzToIncrement(midiToHz(event.note));
    saws[0].phase = spreadPhase(seed, 0);
    saws[1].phase = spreadPhase(seed, 1);
    square.phase = spreadPhase(seed, 2);
    vibrato.increment = hzToIncrement(5.5);
    cutoff = 1200.0f + 3500.0f * event.tone;
    amp.start(0.008, 0.35, 0.8f, kRelease, event.length);
    brightness.start(0.25);
    velocity = event.velocity;
    age = 0;
    untilRetune = 0;
}

void LeadVoice::render(float* out, int count) {
    // Vibrato fades in after a quarter second, as a singer would let a long note bloom.
    const int vibratoStart = kSampleRate / 4;
    const float vibratoRamp = 1.0f / (0.4f * kSampleRate);
    const float up = semitones(0.08f);
    const float down = semitones(-0.08f);
    for (int i = 0; i < count; ++i, ++age) {
        float depth = 0.0f;
        if (age > vibratoStart) {
            depth = static_cast<float>(age - vibratoStart) * vibratoRamp;
            if (depth > 1.0f) depth = 1.0f;
        }
        const float inc = baseIncrement * (1.0f + 0.0105f * depth * vibrato.next());
        saws[0].increment = inc * down;
        saws[1].increment = inc * up;
        square.increment = inc;
        if (--untilRetune <= 0) {
            filter.tune(cutoff * (1.0f + 1.5f * brightness.level), 0.9f);
            untilRetune = kRetuneInterval;
        }
        brightness.level *= brightness.factor;
        filter.process(0.4f * (saws[0].next() + saws[1].next()) + 0.3f * square.next());
        out[i] = velocity * filter.low * amp.next();
    }
}

void PluckVoice::start(const Event& event, uint32_t seed) {
    const float inc = hzToIncrement(midiToHz(event.note));
    saw.increment = inc;
    square.increment = inc * 2.0f * semitones(0.05f);
    square.phase = spreadPhase(seed, 3);
    cutoff = 250.0f + 300.0f * event.tone;
    cutoffRange = 1500.0f + 5000.0f * event.tone;
    amp.start(0.002, 0.28 + 0.3 * event.tone, 0.0f, kRelease + 0.1 * event.tone, event.length);
    sweep.start(0.07 + 0.05 * event.tone);
    velocity = event.velocity;
    untilRetune = 0;
}

void PluckVoice::render(float* out, int count) {
    for (int i = 0; i < count; ++i) {
        if (--untilRetune <= 0) {
            filter.tune(cutoff + cutoffRange * sweep.level, 1.2f);
            untilRetune = kRetuneInterval;
        }
        sweep.level *= sweep.factor;
        filter.process(0.6f * saw.next() + 0.3f * square.next());
        out[i] = velocity * 1.2f * filter.low * amp.next();
    }
}

void BellVoice::start(const Event& event, uint32_t seed) {
    (void)seed;
    const float inc = hzToIncrement(midiToHz(event.note));
    carrier.increment = inc;
    modulator.increment = inc * kRatio;
    index.start(0.35, 0.25f + 0.3f * event.tone);
    amp.start(0.002, 0.9, 0.0f, kRelease, event.length);
    velocity = event.velocity;
}

void BellVoice::render(float* out, int count) {
    for (int i = 0; i < count; ++i) {
        // The modulated phase stays within -0.6 to 1.6 cycles: shift up, then drop the whole part.
        float phase = carrier.phase + index.next() * modulator.next() + 1.0f;
        phase -= static_cast<float>(static_cast<int>(phase));
        carrier.phase = wrapPhase(carrier.phase + carrier.increment);
        out[i] = velocity * sineOfPhase(phase) * amp.next();
    }
}

}  // namespace soundtrack
