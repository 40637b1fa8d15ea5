#include "tools/soundtrack/ArrangementParts.h"

#include <string>

namespace soundtrack {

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
    const int steps = static_cast<int>((to - from) * 4.0 + 0.5);
    for (int i = 0; i < steps; ++i) {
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
        const float pitch = 50.0f - 12.0f * static_cast<float>(i) / static_cast<float>(steps > 1 ? steps - 1 : 1);
        Part tom = kTom;
        tom.pan = 0.5f - static_cast<float>(i) / static_cast<float>(steps > 1 ? steps - 1 : 1);
        score.note(tom, from + 0.25 * i, 0.25, pitch, 0.8f + 0.2f * static_cast<float>(i % 2));
    }
}

}  // namespace soundtrack
