// Every instrument's voice: it sounds, stays within range, is silent by the end of its life,
// and the pitched ones play the note asked for.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "tools/soundtrack/Measure.h"
#include "tools/soundtrack/Units.h"
#include "tools/soundtrack/Voice.h"

using namespace soundtrack;

namespace {
Event eventFor(Instrument instrument, float note, double beats) {
    Event event;
    event.start = 0;
    event.length = static_cast<int32_t>(beatToSample(beats));
    event.instrument = instrument;
    event.note = note;
    event.velocity = 1.0f;
    event.tone = 0.5f;
    return event;
}

std::vector<float> renderWhole(const Event& event) {
    Voice voice;
    voice.begin(event, 3);
    std::vector<float> out(static_cast<size_t>(voice.end - voice.start));
    for (size_t at = 0; at < out.size(); at += 512) {
        const int count = static_cast<int>(std::min<size_t>(512, out.size() - at));
        voice.render(out.data() + at, count);
    }
    return out;
}

float peakOf(const std::vector<float>& s, size_t from, size_t to) {
    float peak = 0.0f;
    for (size_t i = from; i < to && i < s.size(); ++i) peak = std::fmax(peak, std::fabs(s[i]));
    return peak;
}
}  // namespace

TEST(Voices, EveryInstrumentSoundsWithinRangeAndDiesAway) {
    for (int i = 0; i < kInstrumentCount; ++i) {
        const Instrument instrument = static_cast<Instrument>(i);
        const Event event = eventFor(instrument, 57.0f, 1.0);
        const std::vector<float> sound = renderWhole(event);
        ASSERT_GT(sound.size(), 1000u) << i;
        for (float s : sound) ASSERT_TRUE(std::isfinite(s)) << i;
        const float peak = peakOf(sound, 0, sound.size());
        EXPECT_GT(peak, 0.05f) << "instrument " << i << " is silent";
        EXPECT_LT(peak, 1.7f) << "instrument " << i << " is far louder than its velocity";
        // The last 10 ms of a voice's life are at least 40 dB below its peak: no click when it
        // stops. The riser alone is cut on purpose, with a 20 ms fade, at the downbeat it leads to.
        if (instrument == Instrument::Riser) continue;
        const float tail = peakOf(sound, sound.size() - 441, sound.size());
        EXPECT_LT(tail, peak * 0.01f) << "instrument " << i << " is cut off while sounding";
    }
}

TEST(Voices, LifeIsTheHeldLengthPlusTheRelease) {
    const Event shortNote = eventFor(Instrument::Pad, 60.0f, 1.0);
    const Event longNote = eventFor(Instrument::Pad, 60.0f, 8.0);
    EXPECT_EQ(voiceLife(longNote) - voiceLife(shortNote), 7 * kSamplesPerBeat);
    // A drum rings for its own time, however long the step that played it.
    EXPECT_EQ(voiceLife(eventFor(Instrument::Kick, 36.0f, 0.1)), voiceLife(eventFor(Instrument::Kick, 36.0f, 4.0)));
}

TEST(Voices, PitchedVoicesPlayTheirNote) {
    struct Case {
        Instrument instrument;
        float note;
        double from;  // seconds: after the tom's pitch drop and the bell's bright attack
    };
    const Case cases[] = {
        {Instrument::Bass, 33.0f, 0.05},  {Instrument::Bass, 45.0f, 0.05}, {Instrument::Pad, 57.0f, 0.05},
        {Instrument::Brass, 60.0f, 0.05}, {Instrument::Lead, 76.0f, 0.05}, {Instrument::Pluck, 69.0f, 0.05},
        {Instrument::Bell, 81.0f, 0.8},   {Instrument::Tom, 45.0f, 0.25},
    };
    for (const Case& c : cases) {
        const std::vector<float> sound = renderWhole(eventFor(c.instrument, c.note, 2.0));
        // The period is the lag, between 0.6 and 1.6 periods of the note, at which the sound
        // best matches itself; harmonics and detuning do not move it.
        const double period = kSampleRate / midiToHz(c.note);
        const size_t from = static_cast<size_t>(c.from * kSampleRate);
        const size_t length = 8192;
        ASSERT_GT(sound.size(), from + length + 2 * static_cast<size_t>(period)) << static_cast<int>(c.instrument);
        int bestLag = 0;
        double best = -1e30;
        for (int lag = static_cast<int>(0.6 * period); lag <= static_cast<int>(1.6 * period); ++lag) {
            double sum = 0.0;
            for (size_t i = from; i < from + length; ++i)
                sum += static_cast<double>(sound[i]) * sound[i + static_cast<size_t>(lag)];
            if (sum > best) {
                best = sum;
                bestLag = lag;
            }
        }
        EXPECT_NEAR(bestLag, period, period * 0.02 + 1.0) << static_cast<int>(c.instrument) << " note " << c.note;
    }
}

TEST(Voices, SameEventAndSeedSoundTheSame) {
    for (int i = 0; i < kInstrumentCount; ++i) {
        const Event event = eventFor(static_cast<Instrument>(i), 64.0f, 0.5);
        EXPECT_EQ(renderWhole(event), renderWhole(event)) << i;
    }
}

TEST(Voices, HighBellsDoNotAlias) {
    // Bright bells up to C8: their sidebands past 22 kHz would fold back as inharmonic whistles.
    for (float note : {81.0f, 91.0f, 96.0f, 100.0f, 104.0f, 108.0f}) {
        Score score;
        Event bell = eventFor(Instrument::Bell, note, 1.0);
        bell.tone = 1.0f;
        score.events.push_back(bell);
        EXPECT_LT(measure::bellAliasing(score).worstDb, -50.0) << note;
    }
}
