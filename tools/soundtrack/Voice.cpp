/*
 * Turns a score event into a sounding voice and works out how long that voice lasts. voiceLife
 * adds the event's length, for gated instruments only, to the release tail that each voice type
 * reports through its static tail(). Voice::begin stores that span and builds the matching
 * synthesiser in the variant, seeded from the event's index. Closed hat, open hat and crash all
 * share MetalVoice, which gets its decay and colour from metalDecay and metalCentre. Impact and
 * Count both land on ImpactVoice.
 */
#include "tools/soundtrack/Voice.h"

#include "tools/soundtrack/Units.h"

namespace soundtrack {

namespace {
// Hi-hats and cymbal share one metallic voice; these are their decays (s) and colours (Hz).
constexpr double kClosedHatDecay = 0.032;
constexpr double kOpenHatDecay = 0.16;
constexpr double kCrashDecay = 0.6;

// Tone lengthens the ring: a closed hat at tone 1 decays in 0.032 × 1.6 = 0.0512 s. The default
// branch serves Crash.
double metalDecay(const Event& event) {
    switch (event.instrument) {
        case Instrument::ClosedHat:
            return kClosedHatDecay * (1.0 + 0.6 * event.tone);
        case Instrument::OpenHat:
            return kOpenHatDecay * (1.0 + 0.8 * event.tone);
        default:
            return kCrashDecay * (1.0 + 0.6 * event.tone);
    }
}

// A bright hat puts its colour near 10.8 kHz; a dull one lower down.
float metalCentre(const Event& event) {
    // The crash keeps one colour whatever its tone; a hat at tone 0 sits at 7.8 kHz.
    if (event.instrument == Instrument::Crash) return 7000.0f;
    return 7800.0f + 3000.0f * event.tone;
}

double tailSeconds(const Event& event) {
    switch (event.instrument) {
        case Instrument::Kick:
            return KickVoice::tail(event);
        case Instrument::Snare:
            return SnareVoice::tail(event);
        case Instrument::Clap:
            return ClapVoice::tail(event);
        case Instrument::ClosedHat:
        case Instrument::OpenHat:
        case Instrument::Crash:
            // The metal tail is derived from the computed decay rather than from the event, so it
            // follows the tone as well.
            return MetalVoice::tail(metalDecay(event));
        case Instrument::Tom:
            return TomVoice::tail(event);
        case Instrument::Shaker:
            return ShakerVoice::tail(event);
        case Instrument::Bass:
            return BassVoice::tail(event);
        case Instrument::Pad:
        case Instrument::Brass:
            return SawStackVoice::tail(event);
        case Instrument::Lead:
            return LeadVoice::tail(event);
        case Instrument::Pluck:
            return PluckVoice::tail(event);
        case Instrument::Bell:
            return BellVoice::tail(event);
        case Instrument::Riser:
            return RiserVoice::tail(event);
        // Breaking out sends these, and any value no case matches, to the ImpactVoice tail below.
        case Instrument::Impact:
        case Instrument::Count:
            break;
    }
    return ImpactVoice::tail(event);
}

// Drums ring for their own time; everything else holds for the event's length first.
bool isGated(Instrument instrument) {
    // Depends on the declaration order of Instrument: Shaker through Riser must be contiguous, so
    // reordering the enum changes which instruments hold.
    return instrument >= Instrument::Shaker && instrument <= Instrument::Riser;
}

template <typename V>
V started(const Event& event, uint32_t seed) {
    V voice;
    voice.start(event, seed);
    return voice;
}
}  // namespace

int64_t voiceLife(const Event& event) {
    // A bass event 13,230 samples long gets a tail of 6.9 × 0.04 = 0.276 s, which is 12,172
    // samples, so its life is 25,402 samples. Ungated drums ignore length.
    const int64_t held = isGated(event.instrument) ? event.length : 0;
    return held + secondsToSamples(tailSeconds(event));
}

void Voice::begin(const Event& event, int index) {
    eventIndex = index;
    start = event.start;
    end = event.start + voiceLife(event);
    // Each index gives its own seed, and event 0 gets 1 rather than 0.
    const uint32_t seed = static_cast<uint32_t>(index) + 1u;
    switch (event.instrument) {
        case Instrument::Kick:
            state = started<KickVoice>(event, seed);
            break;
        case Instrument::Snare:
            state = started<SnareVoice>(event, seed);
            break;
        case Instrument::Clap:
            state = started<ClapVoice>(event, seed);
            break;
        case Instrument::ClosedHat:
        case Instrument::OpenHat:
        // Metal needs its decay and centre passed to start, so it cannot go through the started
        // helper.
        case Instrument::Crash: {
            MetalVoice metal;
            metal.start(event, seed, metalDecay(event), metalCentre(event));
            state = metal;
            break;
        }
        case Instrument::Tom:
            state = started<TomVoice>(event, seed);
            break;
        case Instrument::Shaker:
            state = started<ShakerVoice>(event, seed);
            break;
        case Instrument::Bass:
            state = started<BassVoice>(event, seed);
            break;
        case Instrument::Pad:
        case Instrument::Brass:
            state = started<SawStackVoice>(event, seed);
            break;
        case Instrument::Lead:
            state = started<LeadVoice>(event, seed);
            break;
        case Instrument::Pluck:
            state = started<PluckVoice>(event, seed);
            break;
        case Instrument::Bell:
            state = started<BellVoice>(event, seed);
            break;
        case Instrument::Riser:
            state = started<RiserVoice>(event, seed);
            break;
        case Instrument::Impact:
        case Instrument::Count:
            state = started<ImpactVoice>(event, seed);
            break;
    }
}

}  // namespace soundtrack
