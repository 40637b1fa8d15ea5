// Beats 108 to 228: four on the floor under the dancers, the horns' stabs on every half beat,
// then the driving strip, the nick pictures and the zoom away.
#include <string>
#include <utility>

#include "tools/soundtrack/ArrangementParts.h"

namespace soundtrack {

namespace {
void dancers(Score& score) {
    const std::string bars = std::string(kThemeAChords) + " " + std::string(kThemeAChords);
    const auto harmony = progression(108, bars);
    score.note(kImpact, 108, 1, 36.0f);
    score.note(kCrash, 108, 1, 60.0f);
    // A kick on every beat, the flashes' pulse; claps on two and four, open hats between.
    score.loop(kKick, 108, 172, 1.0, "x");
    score.loop(kClap, 109, 172, 2.0, "x");
    score.loop(kOpenHat, 108.5, 172, 1.0, "x");
    score.loop(kHat, 124, 172, 0.25, "x.ox");
    score.loop(kShaker, 140, 172, 0.25, "goxo");
    for (double b = 140; b < 172; b += 16) score.note(kCrash, b, 1, 60.0f, 0.7f);
    ghostSnares(score, 124, 168, "...g ..g. .g.. ...g");
    fillsEvery(score, 108, 168);

    score.bassLine(kBass, harmony, 33, 0.5, ".R.r.O.r");
    Part pad = kPad;
    pad.tone = 0.45f;
    score.chords(pad, harmony, 55);

    // The arp runs in sixteenths; from beat 140, as the dancer spins, the theme rides on top.
    Part arp = kPluck;
    arp.velocity = 0.55f;
    arp.tone = 0.6f;
    // Below the lead, swinging from side to side.
    score.arpeggio(arp, harmony, 48, 0.25, "0124 2130 2142 3120", 0.7f, true);
    Part lead = kLead;
    lead.tone = 0.6f;
    score.melody(lead, 140, kThemeAPushed);
    // The brass answers while the lead holds its long notes.
    const auto theme = progression(140, kThemeAChords);
    for (size_t bar = 1; bar < theme.size(); bar += 2) {
        Part answer = kBrass;
        answer.velocity = 0.7f;
        for (double offset : {2.5, 3.0})
            score.chords(answer, {ChordSpan{theme[bar].beat + offset, 0.5, theme[bar].chord}}, 60, 0.5f, 0.6f);
    }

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
        // Every stab alike, short enough to fall away before the next: on and off the beat even.
        const float level = 1.0f;
        Part brass = kBrass;
        brass.velocity *= level;
        brass.tone = 0.9f;
        score.chords(brass, progression(beat, std::string(chord) + ":.5"), 60, 0.4f, 0.6f);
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
    for (const auto& [from, to] : {std::pair{178.0, 196.0}, std::pair{200.0, 220.0}}) {
        score.loop(kKick, from, to, 0.5, "x..x..x.");
        score.loop(kSnare, from, to, 0.5, "..x...x.");
        score.loop(kHat, from, to, 0.5, "Xoxo");
        score.loop(kShaker, from, to, 0.25, "gxgx");
        ghostSnares(score, from, to, ".g.. ...g .g.g ....");
    }
    score.note(kCrash, 194, 1, 60.0f, 0.8f);
    fillsEvery(score, 178, 194);
    // The break: the beat stops on a hit, then kick and snare trade syncopations alone.
    score.note(kCrash, 196, 1, 60.0f, 0.9f);
    score.steps(kKick, 196, 0.25, "X..x ..x. ..x. ....", 36.0f);
    score.steps(kSnare, 196, 0.25, "...g x..g .x.. xxXX", 60.0f);
    score.steps(kOpenHat, 196, 0.25, ".... ...x .... ....", 60.0f);
    score.note(kCrash, 200, 1, 60.0f, 0.8f);
    fillsEvery(score, 200, 216);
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
    arp.pan = 0.7f;
    score.arpeggio(arp, drive, 57, 0.5, "0121 3121", 0.8f, true);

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
