// Beats 452 to the end: a rolling groove under the waving picture, the credits (quiet, then
// building from beat 500), the finale with the whole band from 517, and after the end screen at
// 557 an outro that lets the stars come back and the last chord ring out.
#include <string>

#include "tools/soundtrack/ArrangementParts.h"

namespace soundtrack {

namespace {
void waves(Score& score) {
    const auto harmony = progression(452, kThemeBChords);
    score.note(kCrash, 452, 1, 60.0f);
    score.note(kImpact, 452, 1, 36.0f, 0.7f);
    score.loop(kKick, 452, 484, 0.5, "x.....x.|..x.x...");
    score.loop(kSnare, 452, 484, 0.5, "....x...");
    score.loop(kHat, 452, 484, 0.25, "x.o.x.oxx.o.x.o.");
    score.loop(kOpenHat, 455.5, 484, 4.0, "x");
    Part bass = kBass;
    bass.tone = 0.45f;
    score.bassLine(bass, harmony, 33, 0.5, "R.-or.f.");
    score.chords(kPad, harmony, 55);
    // The answer on the pluck, softly echoing, and the lead above it the second half.
    Part pluck = kPluck;
    pluck.tone = 0.65f;
    pluck.velocity = 0.75f;
    pluck.pan = -0.2f;
    score.melody(pluck, 452, kThemeB, 0, 0.6f);
    Part lead = kLead;
    lead.tone = 0.35f;
    lead.velocity = 0.55f;
    score.melody(lead, 468, "C6:4 | A5:4 | B5:4 | G#5:2 B5:2");
    ghostSnares(score, 452, 480, "..g. .... ...g .g..");
    fillsEvery(score, 452, 480);
    snareRoll(score, 482, 484, 0.2f, 0.6f);
}

void credits(Score& score) {
    // The credits: the theme quietly on the pluck over pads, the band gathering from beat 500.
    const auto harmony = progression(484, kThemeAChords);
    score.note(kCrash, 484, 1, 60.0f, 0.5f);
    Part pad = kPad;
    pad.tone = 0.25f;
    score.chords(pad, harmony, 55);
    Part pluck = kPluck;
    pluck.tone = 0.35f;
    pluck.velocity = 0.8f;
    pluck.pan = 0.0f;
    // An octave down this time, warm under the names.
    score.melody(pluck, 484, kThemeA, -12, 0.8f);
    Part bell = kBell;
    bell.velocity = 0.35f;
    score.arpeggio(bell, harmony, 72, 1.0, "0 2 1 2", 0.8f, true);
    score.loop(kShaker, 484, 516, 0.5, "go");
    score.bassLine(kBass, progression(484, "Am:4 C:4 F:4 Dm:4"), 33, 1.0, "R.r.");

    // The second pair of names: kick, snare and bass join.
    score.note(kCrash, 500, 1, 60.0f, 0.7f);
    score.loop(kKick, 500, 516, 0.5, "x...x.o.");
    score.loop(kSnare, 500, 516, 0.5, "..x...x.");
    score.loop(kHat, 500, 516, 0.5, "xo");
    score.bassLine(kBass, progression(500, "C:4 Am:4 G:4 E:4"), 33, 0.5, "R.r.o.rf");
    fillsEvery(score, 500, 512);
    // One beat on E to turn back to the finale.
    score.chords(kPad, progression(516, "E:1"), 55);
    tomFill(score, 516, 517);
}

void finale(Score& score) {
    // The climax: the whole band, the theme pushed and an octave up, a counter-line on the horns,
    // off-beat open hats, and a stop-time break before the cadence.
    const auto harmony = progression(517, kThemeAChords);
    accentHit(score, 517, "Am", 1.0f, true);
    Part kick = kHeavyKick;
    kick.velocity = 1.0f;
    score.loop(kick, 517, 545, 1.0, "x");
    Part clap = kClap;
    clap.tone = 0.8f;
    clap.velocity = 1.2f;
    score.loop(clap, 518, 545, 2.0, "x");
    Part openHat = kBrightOpenHat;
    openHat.velocity = 1.0f;
    score.loop(openHat, 517.5, 545, 1.0, "x");
    score.loop(kBrightHat, 517, 545, 0.25, "x.ox");
    score.loop(kShaker, 517, 545, 0.25, "goxo");
    ghostSnares(score, 517, 545, "...g ..g. .g.. ...g");
    for (double b = 521; b < 545; b += 4) score.note(kCrash, b, 1, 60.0f, 0.65f);
    fillsEvery(score, 517, 533);
    Part bass = kBass;
    bass.tone = 0.8f;
    bass.velocity = 0.95f;
    score.bassLine(bass, harmony, 33, 0.5, ".R.r.O.r");
    Part pad = kPad;
    pad.tone = 0.5f;
    pad.velocity = 1.4f;
    score.chords(pad, harmony, 55);
    // Strings an octave over the pad, wide open, for the last lift: the sustained body that
    // makes the finale the loudest part of the song without touching the peaks.
    Part strings = kPad;
    strings.velocity = 1.4f;
    strings.tone = 0.8f;
    score.chords(strings, harmony, 67, 0.97f, 0.9f);
    Part arp = kPluck;
    arp.velocity = 1.0f;
    arp.tone = 0.7f;
    score.arpeggio(arp, harmony, 48, 0.25, "0124 2130 2142 3120", 0.7f, true);

    Part lead = kLead;
    lead.tone = 0.9f;
    lead.velocity = 1.5f;
    score.melody(lead, 517, kThemeAPushed, 12);
    // A second lead doubles it an octave down: the theme's weight is what makes this the
    // loudest part of the song, more than the drums, which the master only holds back.
    Part doubled = kLead;
    doubled.velocity = 1.4f;
    doubled.tone = 0.6f;
    score.melody(doubled, 517, kThemeAPushed, 0);
    // The pluck keeps the theme's own octave under it, for weight.
    Part under = kPluck;
    under.velocity = 0.95f;
    under.tone = 0.55f;
    under.pan = 0.0f;
    score.melody(under, 517, kThemeAPushed, 0, 0.7f);
    Part counter = kBrass;
    counter.velocity = 1.2f;
    counter.tone = 0.8f;
    counter.pan = -0.3f;
    score.melody(counter, 517, kThemeACounter, 0, 0.95f);
    Part bell = kBell;
    bell.velocity = 0.8f;
    score.melody(bell, 517, kThemeAPushed, 12, 0.6f);
    Part stab = kBrass;
    stab.velocity = 1.0f;
    stab.tone = 0.8f;
    score.stabs(stab, progression(517, "Am:4 C:4 F:4 Dm:4 C:4 Am:4 G:4"), 57, 0.5, "X..x..x.", 0.5f);

    // The break: the groove stops, kick and horns hit the syncopations, the snare fills the gap.
    score.note(kCrash, 545, 1, 60.0f, 0.9f);
    for (double b : {545.0, 545.75, 546.5, 547.5}) {
        score.chords(kBrass, {ChordSpan{b, 0.5, chordNamed("E")}}, 57, 0.5f, 0.6f);
        score.note(kHeavyKick, b, 0.5, 36.0f);
    }
    score.steps(kSnare, 546, 0.25, "..g. x..g ..g. xxXX", 60.0f);

    // The cadence: F, G, E in brass hits, a roll, and the home chord as the end screen opens.
    accentHit(score, 549, "F", 0.8f);
    accentHit(score, 551, "G", 0.85f);
    accentHit(score, 553, "E", 0.9f);
    score.chords(kPad, progression(549, "F:2 G:2 E:4"), 55);
    score.chords(strings, progression(549, "F:2 G:2 E:4"), 67, 0.97f, 0.9f);
    // The band drives on through the cadence, on the beat and off it, up to the last roll.
    score.loop(kick, 550, 557, 1.0, "x");
    score.loop(openHat, 549.5, 557, 1.0, "x");
    score.loop(kBrightHat, 549, 557, 0.25, "x.ox");
    score.loop(clap, 550, 555, 2.0, "x");
    score.bassLine(bass, progression(549, "F:2 G:2 E:4"), 33, 0.5, ".R.r.O.r");
    score.melody(counter, 549, "A4:2 B4:2 G#4:4", 0, 0.95f);
    score.melody(lead, 549, "C6:2 D6:2 B5:2 G#5:1 B5:1");
    snareRoll(score, 555, 557, 0.3f, 1.0f);
    riser(score, 553, 557, 0.8f);
}

void outro(Score& score) {
    accentHit(score, 557, "Am", 1.0f);
    Part pad = kPad;
    pad.tone = 0.35f;
    score.chords(pad, progression(557, "Am:12 Fmaj7:8 Am:16"), 55, 0.97f);
    Part brass = kBrass;
    brass.tone = 0.3f;
    brass.velocity = 0.5f;
    score.chords(brass, progression(557, "Am:4"), 57, 0.9f);
    score.note(kBass, 557, 8, 33.0f, 0.9f);

    // The stars again: bells, further apart, and the theme's first phrase one last time.
    static const double at[] = {561, 562.5, 564, 566.5, 569, 572.5, 576, 580.5, 585, 590};
    static const char* const names[] = {"E6", "A6", "C7", "G6", "E6", "A6", "E7", "C7", "A6", "E6"};
    for (size_t i = 0; i < std::size(at); ++i) {
        Part bell = kBell;
        bell.pan = (i % 2 == 0) ? -0.7f : 0.7f;
        bell.velocity = 0.45f - 0.025f * static_cast<float>(i);
        score.note(bell, at[i], 1.5, static_cast<float>(noteNumber(names[i])));
    }
    Part lead = kLead;
    lead.tone = 0.2f;
    lead.velocity = 0.55f;
    score.melody(lead, 565, "E5:1 E5:.5 D5:.5 C5:1 D5:1 | E5:2 A4:6");
    Part pluck = kPluck;
    pluck.tone = 0.2f;
    pluck.velocity = 0.5f;
    score.melody(pluck, 577, "C5:1 E5:1 A5:2 | G5:2 E5:2 | A4:8", 0, 0.9f);
}
}  // namespace

void composeClosing(Score& score) {
    waves(score);
    credits(score);
    finale(score);
    outro(score);
}

}  // namespace soundtrack
