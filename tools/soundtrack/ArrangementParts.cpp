/*
 * Writes the shared gestures into a Score as notes, chords and loops, and holds one pass that
 * edits the finished score instead. Accent hits, rolls, risers, tom fills, periodic fills and
 * ghost snares only append events. clearFillBeats reads score.events and erases from it, so it can
 * only clear what is already written: hats or shakers added after it stay on the fill beats.
 */
#include "tools/soundtrack/ArrangementParts.h"

#include <cmath>
#include <map>
#include <set>
#include <string>

#include "tools/soundtrack/Units.h"

namespace soundtrack {

// With onGroove false a heavy kick and a bass note on the chord's root are added. Strength 1 plays
// the crash and the impact at full scale; strength 0 drops them to 0.6 and 0.5.
void accentHit(Score& score, double beat, std::string_view chord, float strength, bool onGroove) {
    if (!onGroove) score.note(kHeavyKick, beat, 0.5, 36.0f, 0.8f + 0.2f * strength);
    score.note(kCrash, beat, 0.5, 60.0f, 0.6f + 0.4f * strength);
    score.note(kImpact, beat, 1.0, 36.0f, 0.5f + 0.5f * strength);
    const std::string spans = std::string(chord) + ":1";
    Part brass = kBrass;
    brass.velocity *= 0.7f + 0.3f * strength;
    score.chords(brass, progression(beat, spans), 57, 0.6f, 0.5f);
    if (!onGroove) score.note(kBass, beat, 0.9, static_cast<float>(chordNamed(chord).bass(33)), 0.9f);
}

void snareRoll(Score& score, double from, double to, float soft, float loud) {
    // The span is rounded to whole sixteenths: 35 to 35.75 gives 3 steps, swelling at progress 0,
    // 0.5 and 1.
    const int steps = static_cast<int>((to - from) * 4.0 + 0.5);
    for (int i = 0; i < steps; ++i) {
        // A one-step roll plays at the loud level and avoids dividing by zero.
        const float progress = steps > 1 ? static_cast<float>(i) / static_cast<float>(steps - 1) : 1.0f;
        score.note(kSnare, from + 0.25 * i, 0.2, 60.0f, (soft + (loud - soft) * progress) / kSnare.velocity);
    }
}

void riser(Score& score, double from, double to, float velocity) {
    Part part = kRiser;
    part.velocity = velocity;
    score.note(part, from, to - from, 60.0f);
}

void tomFill(Score& score, double from, double to) {
    const int steps = static_cast<int>((to - from) * 4.0 + 0.5);
    for (int i = 0; i < steps; ++i) {
        // Pitch falls from 50 to 38 and pan from 0.5 to -0.5 across the fill; odd steps are
        // accented.
        const float pitch = 50.0f - 12.0f * static_cast<float>(i) / static_cast<float>(steps > 1 ? steps - 1 : 1);
        Part tom = kTom;
        tom.pan = 0.5f - static_cast<float>(i) / static_cast<float>(steps > 1 ? steps - 1 : 1);
        score.note(tom, from + 0.25 * i, 0.25, pitch, 0.8f + 0.2f * static_cast<float>(i % 2));
    }
}

void fillsEvery(Score& score, double from, double to, bool triplets) {
    // The first fill falls 16 beats after `from`; `to` is inclusive. For 44 to 104: a pickup into
    // 60, a full fill into 76, a pickup into 92.
    for (double bar = from + 16.0; bar <= to + 1e-9; bar += 16.0) {
        const bool full = static_cast<int>(std::lround((bar - from) / 16.0)) % 2 == 0;
        const double step = triplets ? 1.0 / 3.0 : 0.25;
        if (full) {
            // Snare, then toms falling across the stereo field into the downbeat, played out:
            // a fill at groove level goes unheard under the band.
            score.note(kSnare, bar - 1.0, step, 60.0f, 1.3f);
            const float pitches[3] = {50.0f, 45.0f, 41.0f};
            // In triplets the snare and two toms fill the beat's three thirds, starting from the
            // middle pitch.
            const int toms = triplets ? 2 : 3;
            for (int i = 0; i < toms; ++i) {
                Part tom = kTom;
                tom.pan = 0.5f - 0.5f * static_cast<float>(i);
                score.note(tom, bar - 1.0 + step * (i + 1), step, pitches[i + (triplets ? 1 : 0)], 1.1f + 0.1f * i);
            }
        } else {
            // A pickup: snares on every step of the last beat, doubled on its last step and rising
            // into the bar, well over the backbeat, so the turn is heard.
            const double at[6] = {0.0, step, 2.0 * step, 2.5 * step, 3.0 * step, 3.5 * step};
            // In triplets only the first four offsets are used: 0, 1/3, 2/3 and 5/6 of the beat.
            const int hits = triplets ? 4 : 6;
            for (int i = 0; i < hits; ++i)
                score.note(kSnare, bar - 1.0 + at[i], 0.2, 60.0f,
                           1.3f + 0.3f * static_cast<float>(i) / static_cast<float>(hits - 1));
        }
    }
}

void clearFillBeats(Score& score) {
    std::set<int64_t> fillBeats;
    std::map<int64_t, int> hits;
    for (const Event& e : score.events) {
        // Beats are whole-beat indices taken from the sample start.
        const int64_t beat = e.start / kSamplesPerBeat;
        if (e.instrument == Instrument::Tom) fillBeats.insert(beat);
        const bool skin = e.instrument == Instrument::Snare || e.instrument == Instrument::Clap;
        if (skin && e.velocity > 0.4f && ++hits[beat] >= 3) fillBeats.insert(beat);
    }
    // The fill takes the backbeat's place too: the clap and the ghost notes make way for it.
    std::erase_if(score.events, [&](const Event& e) {
        const bool ticking = e.instrument == Instrument::ClosedHat || e.instrument == Instrument::OpenHat ||
                             e.instrument == Instrument::Shaker;
        const bool backbeat =
            e.instrument == Instrument::Clap || (e.instrument == Instrument::Snare && e.velocity <= 0.4f);
        // Toms and snares above ghost level stay; only hats, shakers, claps and quiet snares go.
        return (ticking || backbeat) && fillBeats.count(e.start / kSamplesPerBeat) > 0;
    });
}

void ghostSnares(Score& score, double from, double to, std::string_view pattern) {
    Part ghost = kSnare;
    ghost.velocity = 0.3f;
    ghost.tone = 0.2f;
    ghost.pan = -0.15f;
    score.loop(ghost, from, to, 0.25, pattern);
}

}  // namespace soundtrack
