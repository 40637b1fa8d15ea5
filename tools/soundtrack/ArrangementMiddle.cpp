// Beats 108 to 228: four on the floor under the dancers, the horns' stabs on every half beat,
// then the driving strip, the nick pictures and the zoom away.
#include <string>

#include "tools/soundtrack/ArrangementParts.h"

namespace soundtrack {

namespace {
void dancers(Score& score) {
    const auto harmony = progression(108, "Am:8 F:8 C:8 G:8 Am:8 F:8 C:8 G:8");
    score.note(kImpact, 108, 1, 36.0f);
    score.note(kCrash, 108, 1, 60.0f);
    // A kick on every beat, the flashes' pulse; claps on two and four, open hats between.
    score.loop(kKick, 108, 172, 1.0, "x");
    score.loop(kClap, 109, 172, 2.0, "x");
    score.loop(kOpenHat, 108.5, 172, 1.0, "x");
    score.loop(kHat, 124, 172, 0.25, "x.ox");
    score.loop(kShaker, 140, 172, 0.25, "goxo");
    for (double b = 140; b < 172; b += 8) score.note(kCrash, b, 1, 60.0f, 0.6f);

    score.bassLine(kBass, harmony, 33, 0.5, ".R.r.O.r");
    Part pad = kPad;
    pad.tone = 0.45f;
    score.chords(pad, harmony, 55);

    // The arp runs in sixteenths; from beat 140, as the dancer spins, the theme rides on top.
    Part arp = kPluck;
    arp.velocity = 0.55f;
    arp.tone = 0.6f;
    score.arpeggio(arp, harmony, 64, 0.25, "0124 2130 2142 3120", 0.7f);
    Part lead = kLead;
    lead.tone = 0.6f;
    score.melody(lead, 140, kThemeA);
    score.stabs(kBrass, progression(140, "Am:8 F:8 C:8 G:8"), 57, 0.5, "X..x....", 0.5f);

    riser(score, 164, 172, 0.8f);
    snareRoll(score, 168, 172, 0.2f, 0.95f);
}

void horns(Score& score) {
    // Twelve stabs, one a half beat, climbing to the dominant.
    static const char* const chords[] = {"Am", "C", "Dm", "F", "G", "E"};
    score.note(kCrash, 172, 1, 60.0f);
    for (int i = 0; i < 12; ++i) {
        const double beat = 172 + 0.5 * i;
        const std::string_view chord = chords[i / 2];
        const float level = i % 2 == 0 ? 1.0f : 0.8f;
        Part brass = kBrass;
        brass.velocity *= level;
        brass.tone = 0.8f;
        score.chords(brass, progression(beat, std::string(chord) + ":.5"), 60, 0.55f, 0.5f);
        Part low = kBrass;
        low.velocity *= 0.7f * level;
        score.note(low, beat, 0.3, static_cast<float>(chordNamed(chord).bass(45)));
        score.note(kBass, beat, 0.3, static_cast<float>(chordNamed(chord).bass(33)), level);
        if (i % 2 == 0) score.note(kKick, beat, 0.5, 36.0f);
        if (i % 4 == 2) score.note(kSnare, beat, 0.5, 60.0f);
    }
    tomFill(score, 177, 178);
}

void strip(Score& score) {
    const auto drive = progression(178, "Am:4 G:4 F:4 E:4 Am:4 G:4 F:2");
    const auto nicks = progression(204, "Dm:4 F:4 G:4 E:4");
    accentHit(score, 178, "Am", 0.9f, true);

    // Three-three-two kicks with a backbeat, eighth hats and sixteenth shakers: all forward.
    score.loop(kKick, 178, 220, 0.5, "x..x..x.");
    score.loop(kSnare, 178, 220, 0.5, "..x...x.");
    score.loop(kHat, 178, 220, 0.5, "Xoxo");
    score.loop(kShaker, 178, 220, 0.25, "gxgx");
    score.note(kCrash, 194, 1, 60.0f, 0.7f);
    snareRoll(score, 203, 204, 0.3f, 0.8f);

    Part bass = kBass;
    bass.tone = 0.6f;
    score.bassLine(bass, drive, 33, 0.5, "RrorRrfo");
    score.bassLine(bass, nicks, 33, 0.5, "RrorRrfo");
    Part pad = kPad;
    pad.tone = 0.5f;
    score.chords(pad, drive, 55);
    score.chords(pad, nicks, 55);
    Part arp = kPluck;
    arp.velocity = 0.5f;
    score.arpeggio(arp, drive, 69, 0.5, "0121 3121");

    Part lead = kLead;
    lead.tone = 0.55f;
    score.melody(lead, 178,
                 "A5:1.5 G5:.5 E5:1 C5:1 | D5:1.5 E5:.5 G5:1 B5:1 | A5:1.5 G5:.5 F5:1 C6:1 | B5:2 G#5:2 |"
                 "A5:1.5 G5:.5 E5:1 C5:1 | D5:1.5 E5:.5 G5:1 B5:1 | C6:1 A5:1");

    // A nick picture every two beats: a brass stab for each.
    score.stabs(kBrass, nicks, 60, 2.0, "x", 0.3f);
    score.melody(lead, 204, "F5:2 A5:2 | C6:2 A5:2 | B5:2 D6:2 | E6:3 r:1");
    score.note(kCrash, 204, 1, 60.0f, 0.8f);
    snareRoll(score, 218, 220, 0.3f, 0.8f);

    // The picture turns and zooms away: the band stops, the pad and bells hang in the air.
    score.note(kCrash, 220, 1, 60.0f);
    score.note(kImpact, 220, 1, 36.0f, 0.8f);
    Part airy = kPad;
    airy.tone = 0.2f;
    score.chords(airy, progression(220, "Am:4 Fmaj7:4"), 57);
    Part bell = kBell;
    score.melody(bell, 220, "E6:1 C6:1 A5:1 E5:1 A5:1 C6:1 E6:1 G6:1");
    score.melody(lead, 220, "A5:4 C6:3.5", 0, 0.95f);
    riser(score, 224, 228, 0.5f);
    tomFill(score, 227, 228);
}
}  // namespace

void composeMiddle(Score& score) {
    dancers(score);
    horns(score);
    strip(score);
}

}  // namespace soundtrack
