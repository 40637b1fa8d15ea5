// Beats 0 to 108: bells under the stars, the fire building with its five white flashes, the
// letters appearing one a beat, then the swinging title with the theme.
#include <string_view>

#include "tools/soundtrack/ArrangementParts.h"

namespace soundtrack {

namespace {
void stars(Score& score) {
    // A slow twinkle high up in A minor pentatonic, thinning out as the fire takes over.
    static const double at[] = {0, 1.5, 2.5, 4, 5.5, 6, 7.5, 9, 10.5, 12.5, 14, 16.5, 18.5, 22.5, 26.5};
    static const char* const names[] = {"E6", "A6", "C7", "G6", "E6", "D7", "A6", "C7",
                                        "E7", "A6", "G6", "E6", "C7", "A6", "E6"};
    for (size_t i = 0; i < std::size(at); ++i) {
        Part bell = kBell;
        bell.pan = (i % 3 == 0) ? -0.7f : (i % 3 == 1 ? 0.7f : 0.0f);
        bell.velocity = at[i] < 10 ? 0.5f : 0.35f;
        score.note(bell, at[i], 1.5, static_cast<float>(noteNumber(names[i])));
    }
    Part pad = kPad;
    pad.velocity = 0.45f;
    pad.tone = 0.15f;
    score.chords(pad, progression(0, "Am:20"), 57);
}

void fire(Score& score) {
    // The harmony the fire climbs through: the accents land on the chord changes.
    Part pad = kPad;
    pad.velocity = 0.55f;
    pad.tone = 0.3f;
    score.chords(pad, progression(20, "F:1 G:7 Am:4 F:4 E:8"), 57);

    riser(score, 9, 12, 0.5f);
    accentHit(score, 12, "Am", 0.9f);
    accentHit(score, 20, "F", 0.8f);
    accentHit(score, 21, "G", 1.0f);
    accentHit(score, 28, "Am", 1.0f);
    accentHit(score, 36, "E", 1.0f);

    // A pulsing bass from beat 10 whose filter opens as the flames grow.
    const auto harmony = progression(10, "Am:10 F:1 G:7 Am:4 F:4 E:4");
    for (const ChordSpan& span : harmony) {
        for (double b = span.beat; b < span.beat + span.length - 1e-9; b += 0.5) {
            Part bass = kBass;
            const float progress = static_cast<float>((b - 10.0) / 30.0);
            bass.tone = 0.05f + 0.55f * progress;
            bass.velocity = 0.3f + 0.5f * progress;
            const bool octave = static_cast<int>(b * 2) % 4 == 3;
            score.note(bass, b, 0.4, static_cast<float>(span.chord.bass(33) + (octave ? 12 : 0)));
        }
    }

    // Letters appear one a beat: the pluck climbs the A minor chord with them.
    score.melody(kPluck, 12, "A4:1 C5:1 E5:1 A5:1 C6:1 E6:1 G5:.5 A5:.25 B5:.25 r:1");
    score.melody(kPluck, 22, "D5:1 G5:1 B5:1 D6:1");
    // The three inversions at 26, 26.75 and 27.5: a three-three-two figure of stabs and toms.
    // Held back, so the flash at 28 stands out above it.
    Part figure = kBrass;
    figure.velocity = 0.45f;
    for (double b : {26.0, 26.75, 27.5}) {
        score.chords(figure, progression(b, "G:.5"), 57, 0.5f, 0.5f);
        score.note(kTom, b, 0.25, b < 26.5 ? 50.0f : (b < 27 ? 45.0f : 41.0f), 0.55f);
        score.note(kKick, b, 0.25, 36.0f, 0.55f);
    }
    score.steps(kSnare, 19, 0.25, "..ox");

    // The event's name: the beat arrives under it, held back so the hit at 36 still lands.
    Part kick = kKick;
    kick.velocity = 0.7f;
    Part snare = kSnare;
    snare.velocity = 0.55f;
    score.loop(kick, 29, 35, 1.0, "x");
    score.loop(snare, 29, 35, 2.0, "x");
    score.loop(kHat, 30, 35.5, 0.5, "ox");
    snareRoll(score, 35, 35.75, 0.25f, 0.5f);

    // The letters leave one a beat and the fire dies: the pluck falls down the E chord.
    score.melody(kPluck, 37, "E6:1 D6:1 B5:1 G#5:1 E5:1 D5:1 B4:1");
    score.loop(kKick, 37, 40, 1.0, "x");
    score.loop(kHat, 37, 40, 0.5, "ox");
    snareRoll(score, 40, 44, 0.15f, 0.9f);
    riser(score, 40, 44, 0.9f);
}

void title(Score& score) {
    const float swing = 0.3f;
    const auto themeA = progression(44, kThemeAChords);
    const auto themeB = progression(76, "Dm:8 Am:8 F:8 E:4");

    score.note(kCrash, 44, 1, 60.0f);
    score.note(kImpact, 44, 1, 36.0f, 0.8f);
    // A shuffle that grows in layers: kick, snare, hats and bass with the theme first; the open
    // hats and the off-beat chords from the second phrase; shakers and brass with the answer.
    score.loop(kKick, 44, 104, 0.5, "x...x.o.", 36.0f, swing);
    score.loop(kSnare, 44, 104, 0.5, "..x...x.", 60.0f, swing);
    Part lightHat = kHat;
    lightHat.velocity = 0.55f;
    score.loop(lightHat, 44, 60, 0.5, "xoxoxoxg", 60.0f, swing);
    score.loop(kHat, 60, 104, 0.5, "xoxoxoxg", 60.0f, swing);
    score.loop(kOpenHat, 60, 104, 0.5, ".......o", 60.0f, swing);
    score.loop(kShaker, 76, 104, 0.5, "gogogogo", 60.0f, swing);
    fillsEvery(score, 44, 104, true);

    Part lightBass = kBass;
    lightBass.velocity = 0.7f;
    score.bassLine(lightBass, progression(44, "Am:4 C:4 F:4 Dm:4"), 33, 0.5, "R...r.f.", swing);
    score.bassLine(kBass, progression(60, "C:4 Am:4 G:4 E:4"), 33, 0.5, "R.ro.rf.", swing);
    score.bassLine(kBass, themeB, 33, 0.5, "R.ro.rf.", swing);
    Part skank = kPluck;
    skank.velocity = 0.6f;
    skank.pan = -0.5f;
    score.stabs(skank, progression(60, "C:4 Am:4 G:4 E:4"), 60, 0.5, ".x.x.x.o", 0.45f, swing);
    score.stabs(skank, themeB, 60, 0.5, ".x.x.x.o", 0.45f, swing);
    Part softPad = kPad;
    softPad.velocity = 0.5f;
    score.chords(softPad, themeA, 55);
    score.chords(kPad, themeB, 55);

    score.melody(kLead, 44, kThemeA, 0, 0.92f, swing);
    score.melody(kLead, 76, kThemeB.substr(0, kThemeB.rfind('|')), 0, 0.92f, swing);
    // The answer's brass pushes on every chord change.
    score.stabs(kBrass, themeB, 57, 0.5, "X.......", 0.6f);

    // The title stands still: one E chord, a breath, and the roll into the dancers.
    accentHit(score, 104, "E", 0.7f);
    Part pad = kPad;
    pad.tone = 0.6f;
    score.chords(pad, progression(104, "E:4"), 55);
    snareRoll(score, 106, 108, 0.2f, 0.9f);
    riser(score, 104, 108, 0.9f);
}
}  // namespace

void composeOpening(Score& score) {
    stars(score);
    fire(score);
    title(score);
}

}  // namespace soundtrack
