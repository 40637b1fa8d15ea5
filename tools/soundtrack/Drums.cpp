#include "tools/soundtrack/Drums.h"

#include <algorithm>
#include <cmath>

#include "tools/soundtrack/Units.h"

namespace soundtrack {

void KickVoice::start(const Event& event, uint32_t seed) {
    const float weight = event.tone;
    baseIncrement = hzToIncrement(50.0 - 8.0 * weight);
    sweepIncrement = hzToIncrement(120.0 + 40.0 * weight);
    body.increment = baseIncrement + sweepIncrement;
    sweep.start(0.028);
    amp.start(decay(event));
    click.start(0.0025, 0.35f);
    noise.seed(seed);
    clickFilter.tune(5000.0f);
    velocity = event.velocity;
    drive = 1.2f + 1.8f * weight;
}

void KickVoice::render(float* out, int count) {
    // Dividing by the clip of the drive keeps the peak at the velocity whatever the drive.
    const float scale = velocity / softClip(drive);
    for (int i = 0; i < count; ++i) {
        body.increment = baseIncrement + sweepIncrement * sweep.next();
        const float tone = body.next() * amp.next();
        const float tick = clickFilter.lowPass(noise.next()) * click.next();
        out[i] = scale * softClip(drive * (tone + tick));
    }
}

void SnareVoice::start(const Event& event, uint32_t seed) {
    low.increment = hzToIncrement(185.0);
    high.increment = hzToIncrement(332.0);
    body.start(0.055);
    rattle.start(0.075 + 0.1 * event.tone);
    noise.seed(seed);
    filter.tune(1900.0f + 1500.0f * event.tone, 0.6f);
    velocity = event.velocity;
}

void SnareVoice::render(float* out, int count) {
    for (int i = 0; i < count; ++i) {
        const float shell = (0.65f * low.next() + 0.35f * high.next()) * body.next();
        filter.process(noise.next());
        const float wires = (filter.high + 0.5f * filter.band) * rattle.next();
        out[i] = velocity * (0.55f * shell + 0.7f * wires);
    }
}

void ClapVoice::start(const Event& event, uint32_t seed) {
    noise.seed(seed);
    // The brightest clap rings narrower (its centre level kept): it marks 2.25 kHz without
    // hissing over the 2.5-5 kHz above it.
    q = 1.4f + 8.0f * std::max(0.0f, event.tone - 0.8f);
    filter.tune(1250.0f + 1000.0f * event.tone, q);
    room.start(0.075 + 0.08 * event.tone);
    age = 0;
    velocity = event.velocity;
}

void ClapVoice::render(float* out, int count) {
    // Three quick slaps 10 ms apart, then the room's tail: the hands of a small crowd.
    const int burst = kSampleRate / 100;
    for (int i = 0; i < count; ++i, ++age) {
        float level;
        if (age < 3 * burst) {
            level = std::exp(-static_cast<float>(age % burst) / (0.0035f * kSampleRate));
        } else {
            level = 0.8f * room.next();
        }
        filter.process(noise.next());
        out[i] = velocity * 2.2f * (1.4f / q) * filter.band * level;
    }
}

void MetalVoice::start(const Event& event, uint32_t seed, double decay, float centre) {
    static const float ratios[6] = {205.3f, 304.4f, 369.6f, 522.7f, 540.0f, 800.0f};
    for (int p = 0; p < 6; ++p) {
        increments[p] = static_cast<uint32_t>(ratios[p] * 1.6 / kSampleRate * 4294967296.0);
        phases[p] = static_cast<uint32_t>(p) * 0x21000000u;
    }
    noise.seed(seed);
    // A bright hat rings around its centre, a dull one hisses broadly; the narrower band is
    // made up in level so both carry about the same power, and the brightest a little more,
    // as their band is wide enough now that it no longer stands out as a tone.
    // Even the brightest stays a band rather than a whistle: a narrower one stood 8 dB over its
    // neighbours and pulsed in eighths as a harsh tone.
    const float q = 0.9f + 3.6f * event.tone * event.tone * event.tone;
    colour.tune(centre, q);
    bandLevel = std::sqrt(0.9f / q) * (1.0f + 0.35f * event.tone * event.tone * event.tone);
    air.tune(6500.0f, 0.7f);
    amp.start(decay);
    velocity = event.velocity;
    noiseMix = 0.45f + 0.2f * event.tone;
}

void MetalVoice::render(float* out, int count) {
    for (int i = 0; i < count; ++i) {
        int high = 0;
        for (int p = 0; p < 6; ++p) {
            phases[p] += increments[p];
            high += static_cast<int>(phases[p] >> 31);
        }
        const float metal = static_cast<float>(2 * high - 6);
        colour.process((1.0f - noiseMix) * metal * (1.0f / 6.0f) + noiseMix * noise.next());
        air.process(colour.band);
        out[i] = velocity * bandLevel * 3.0f * air.high * amp.next();
    }
}

void TomVoice::start(const Event& event, uint32_t seed) {
    (void)seed;
    baseIncrement = hzToIncrement(midiToHz(event.note));
    body.increment = baseIncrement * 1.6f;
    sweep.start(0.06, 0.6f);
    amp.start(0.16 + 0.1 * event.tone);
    velocity = event.velocity;
}

void TomVoice::render(float* out, int count) {
    for (int i = 0; i < count; ++i) {
        body.increment = baseIncrement * (1.0f + sweep.next());
        out[i] = velocity * softClip(1.6f * body.next() * amp.next()) * 1.6f;
    }
}

void ShakerVoice::start(const Event& event, uint32_t seed) {
    noise.seed(seed);
    filter.tune(5500.0f + 3000.0f * event.tone, 1.1f);
    amp.start(0.012, 0.025, 0.0f, 0.03, event.length);
    velocity = event.velocity;
}

void ShakerVoice::render(float* out, int count) {
    for (int i = 0; i < count; ++i) {
        filter.process(noise.next());
        out[i] = velocity * 1.2f * filter.band * amp.next();
    }
}

}  // namespace soundtrack
