// Beats 228 to 452: a light half-time groove for the snake and the greetings, the theme again
// under the panning picture, a breakdown for the fountain, and the heavy part whose bass, leads
// and bright hats drive all four spectrum bars.
#include <string>

#include "tools/soundtrack/ArrangementParts.h"

namespace soundtrack {

namespace {
constexpr std::string_view kSnakeChords = "Fmaj7:8 G6:8 Em7:8 Am7:8";
constexpr std::string_view kSnakeTune =
    "A5:1.5 G5:.5 E5:1 C5:1 | D5:2 E5:2 | B5:1.5 A5:.5 G5:1 E5:1 | D5:4 |"
    "G5:1.5 E5:.5 D5:1 B4:1 | D5:2 E5:2 | C6:1.5 B5:.5 A5:1 G5:1 | E5:4";

void snake(Score& score) {
    const auto standing = progression(244, "Em7:8 Am7:8");
    const auto moving = progression(260, std::string(kSnakeChords) + " " + std::string(kSnakeChords));
    const auto all =
        progression(228, std::string(kSnakeChords) + " " + std::string(kSnakeChords) + " " + std::string(kSnakeChords));

    Part marimba = kPluck;
    marimba.tone = 0.25f;
    marimba.velocity = 1.0f;
    score.arpeggio(marimba, all, 60, 0.5, "0213 2413");
    Part pad = kPad;
    pad.velocity = 1.0f;
    pad.tone = 0.35f;
    score.chords(pad, all, 55);
    // While the snake is drawn the game already moves: a bass pulsing in eighths under the pad,
    // so the scene does not drop out of the strip before it.
    Part pulse = kBass;
    pulse.velocity = 1.1f;
    pulse.tone = 0.3f;
    score.bassLine(pulse, progression(228, "Fmaj7:8 G6:8"), 33, 0.5, "R.rr.rr.");
    score.loop(kShaker, 228, 244, 0.5, "og");

    // The snake is drawn: a soft half-time beat comes in.
    score.loop(kShaker, 244, 324, 0.5, "ox");
    Part softKick = kKick;
    softKick.velocity = 0.7f;
    score.loop(softKick, 244, 260, 0.5, "x.....x.");
    Part rim = kSnare;
    rim.velocity = 0.45f;
    rim.tone = 0.1f;
    score.loop(rim, 244, 260, 0.5, "....x...");
    fillsEvery(score, 244, 260);
    Part bass = kBass;
    bass.velocity = 0.7f;
    bass.tone = 0.2f;
    score.bassLine(bass, standing, 33, 0.5, "R..r.o..");

    // The snake moves: the full light groove with its own tune, twice, bells answering the second time.
    score.loop(kKick, 260, 324, 0.5, "x.....x.|..x.....");
    score.loop(kSnare, 260, 324, 0.5, "....x...");
    score.loop(kHat, 260, 324, 0.5, ".x.x.x.o");
    score.bassLine(bass, moving, 33, 0.5, "R..r.o.f");
    Part lead = kLead;
    lead.tone = 0.25f;
    lead.velocity = 0.7f;
    score.melody(lead, 260, kSnakeTune);
    score.melody(lead, 292, kSnakeTune);
    Part bell = kBell;
    bell.velocity = 0.45f;
    score.melody(bell, 292, kSnakeTune, 12, 0.5f);
    score.note(kCrash, 292, 1, 60.0f, 0.7f);
    ghostSnares(score, 260, 320, ".... ..g. .... g..g");
    fillsEvery(score, 260, 320);
    snareRoll(score, 322, 324, 0.2f, 0.8f);
}

void themeAgain(Score& score) {
    const auto question = progression(324, kThemeAChords);
    // The answer comes back re-harmonised, a chord a bar.
    const auto answer = progression(356, "Dm:4 F:4 Am:4 C:4 F:4 Dm:4 E:4");
    accentHit(score, 324, "Am", 0.9f, true);

    score.loop(kKick, 324, 384, 0.5, "x...x.x.");
    score.loop(kSnare, 324, 384, 0.5, "..x...x.");
    score.loop(kHat, 324, 384, 0.5, "xo");
    score.loop(kOpenHat, 324, 384, 0.5, ".......x");
    score.loop(kShaker, 356, 384, 0.25, "gogx");
    for (double b = 340; b < 384; b += 16) score.note(kCrash, b, 1, 60.0f, 0.7f);
    ghostSnares(score, 324, 384, "...g .... ..g. .g..");
    fillsEvery(score, 324, 380);

    score.bassLine(kBass, question, 33, 0.5, "R.r.o.rf");
    score.bassLine(kBass, answer, 33, 0.5, "R.r.o.rf");
    score.chords(kPad, question, 55);
    score.chords(kPad, answer, 55);
    Part arp = kPluck;
    arp.velocity = 0.5f;
    arp.pan = 0.7f;
    score.arpeggio(arp, question, 52, 0.5, "0123 2102", 0.8f, true);
    score.arpeggio(arp, answer, 52, 0.5, "0123 2102", 0.8f, true);

    Part lead = kLead;
    lead.tone = 0.5f;
    score.melody(lead, 324, kThemeA);
    // This time a slow counter-line on the horns walks under the question.
    Part counter = kBrass;
    counter.velocity = 0.45f;
    counter.tone = 0.5f;
    counter.pan = -0.3f;
    score.melody(counter, 324, kThemeACounter, -12, 0.95f);
    score.melody(lead, 356, kThemeB.substr(0, kThemeB.rfind('|')));
    // The answer lifts: bells double the lead an octave up.
    Part bell = kBell;
    bell.velocity = 0.5f;
    score.melody(bell, 356, kThemeB.substr(0, kThemeB.rfind('|')), 12, 0.6f);
    score.stabs(kBrass, answer, 57, 0.5, "X.......", 0.6f);

    // Everything but the E chord falls away for the fountain.
    Part pad = kPad;
    pad.tone = 0.5f;
    score.chords(pad, progression(384, "E:4"), 55);
    score.melody(lead, 384, "E6:2 D6:1 B5:1");
}

void fountain(Score& score) {
    const auto harmony = progression(388, "Fmaj7:8 Em7:8 Dm7:8 Esus4:4 E:4");
    Part pad = kPad;
    pad.tone = 0.2f;
    score.chords(pad, harmony, 55);
    score.note(kCrash, 388, 1, 60.0f, 0.5f);
    // The particles: bells tumbling up and down the chords in eighths.
    Part drops = kBell;
    drops.velocity = 0.42f;
    drops.pan = 0.7f;
    score.arpeggio(drops, harmony, 72, 0.5, "0241 5342 6241 3520", 0.9f, true);
    // The theme's first phrase, slowed down to half speed.
    Part lead = kLead;
    lead.tone = 0.15f;
    lead.velocity = 0.6f;
    score.melody(lead, 388, "E5:2 E5:1 D5:1 C5:2 D5:2 | E5:4 B4:4 | A5:2 G5:1 F5:1 E5:2 D5:2 | E5:4 G#5:4");

    // The pulse comes back: half notes, then quarters, then the roll into the heavy part.
    Part kick = kKick;
    kick.velocity = 0.8f;
    score.loop(kick, 412, 416, 2.0, "x");
    score.loop(kick, 416, 420, 1.0, "x");
    score.bassLine(kBass, progression(412, "E:8"), 33, 1.0, "R");
    riser(score, 412, 420, 0.8f);
    snareRoll(score, 416, 419, 0.15f, 1.0f);
    tomFill(score, 419, 420);
}

void spectrum(Score& score) {
    const auto harmony = progression(420, "Am:4 F:4 Am:4 C:4 F:4 Dm:4 G:4 E:4");
    accentHit(score, 420, "Am", 1.0f, true);
    score.note(kCrash, 436, 1, 60.0f);

    // Heavy kick on every beat, claps on two and four, bright hats in sixteenths and open ones
    // between the beats: the top bar (10.7 to 10.9 kHz) flickers with every hat.
    Part kick = kHeavyKick;
    kick.velocity = 0.95f;
    score.loop(kick, 420, 452, 1.0, "x");
    // The clap's band-pass sits at 2.25 kHz: it lights the third bar on two and four, and on
    // the pushed eighth before each downbeat.
    Part clap = kClap;
    clap.tone = 1.0f;
    clap.velocity = 1.35f;
    score.loop(clap, 421, 452, 0.5, "x..x");
    Part hat = kBrightHat;
    hat.velocity = 1.04f;
    score.loop(hat, 420, 452, 0.25, "xgXg");
    Part openHat = kBrightOpenHat;
    openHat.velocity = 1.0f;
    score.loop(openHat, 420.5, 452, 1.0, "x");
    ghostSnares(score, 420, 448, "..g. ...g .... .g..");
    fillsEvery(score, 420, 452);

    // The bottom bar: a heavy, driven bass under the kick.
    Part bass = kHeavyBass;
    bass.velocity = 0.7f;
    bass.tone = 0.4f;
    score.bassLine(bass, harmony, 33, 0.5, "R.rR.ro.");
    Part pad = kPad;
    pad.tone = 0.8f;
    pad.velocity = 0.2f;
    score.chords(pad, harmony, 64);

    // The middle bars: the lead around A5 to D6 (880 Hz to 1.2 kHz, its harmonics near 2.2 kHz),
    // an arpeggio an octave under it whose harmonics land in the same bars, and bells whose
    // sidebands (2.5 times the note) light the 2.2 kHz bar.
    Part arp = kPluck;
    arp.tone = 0.55f;
    arp.velocity = 0.55f;
    arp.pan = 0.7f;
    score.arpeggio(arp, harmony, 69, 0.25, "0102 1202 0102 1210", 0.8f, true);
    Part bells = kBell;
    bells.velocity = 0.4f;
    bells.tone = 0.7f;
    score.arpeggio(bells, harmony, 69, 0.5, "3435 3534 3435 3634", 0.9f, true);
    Part lead = kLead;
    lead.tone = 0.3f;
    lead.velocity = 0.75f;
    // Short notes: each one lights the bar as brightly, with less of the section's weight than
    // held ones, which leaves the finale the loudest part.
    score.melody(lead, 420,
                 "A5:1.5 C6:.5 B5:1 A5:1 | C6:2 B5:1 A5:1 | A5:1.5 C6:.5 B5:1 A5:1 | E6:2 D6:1 C6:1 |"
                 "C6:1.5 A5:.5 C6:1 A5:1 | F5:2 A5:2 | B5:1.5 D6:.5 B5:1 G5:1 | D6:2 B5:2",
                 0, 0.6f);
    Part brass = kBrass;
    brass.tone = 0.6f;
    brass.velocity = 0.25f;
    score.stabs(brass, harmony, 69, 0.5, "X..x..x.", 0.45f);

    // Into the waves: a roll, then the snare-and-tom fill on the last beat.
    snareRoll(score, 450, 451, 0.4f, 0.9f);
}
}  // namespace

void composeLate(Score& score) {
    snake(score);
    themeAgain(score);
    fountain(score);
    spectrum(score);
}

}  // namespace soundtrack
