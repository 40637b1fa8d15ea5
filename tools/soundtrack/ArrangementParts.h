// What the sections of the soundtrack share: the instrument presets (the band), the two halves
// of the lead theme, and the gestures every section uses: accent hits, snare rolls, risers and
// drum fills. Beats count from the song's start; chords are symbols as Harmony reads them.
#pragma once

#include <string_view>

#include "tools/soundtrack/Score.h"

namespace soundtrack {

// The band: instrument, velocity, pan, tone.
inline const Part kKick{Instrument::Kick, 0.95f, 0.0f, 0.3f};
inline const Part kHeavyKick{Instrument::Kick, 0.85f, 0.0f, 0.6f};
inline const Part kSnare{Instrument::Snare, 0.85f, 0.05f, 0.5f};
inline const Part kClap{Instrument::Clap, 0.85f, -0.05f, 0.4f};
inline const Part kHat{Instrument::ClosedHat, 0.75f, 0.6f, 0.3f};
inline const Part kBrightHat{Instrument::ClosedHat, 0.85f, 0.6f, 1.0f};
inline const Part kOpenHat{Instrument::OpenHat, 0.75f, -0.6f, 0.4f};
inline const Part kBrightOpenHat{Instrument::OpenHat, 0.85f, -0.6f, 1.0f};
inline const Part kCrash{Instrument::Crash, 1.0f, -0.35f, 0.7f};
inline const Part kTom{Instrument::Tom, 0.85f, 0.0f, 0.5f};
inline const Part kShaker{Instrument::Shaker, 0.6f, -0.5f, 0.5f};
inline const Part kBass{Instrument::Bass, 0.85f, 0.0f, 0.35f};
inline const Part kHeavyBass{Instrument::Bass, 0.8f, 0.0f, 0.9f};
inline const Part kPad{Instrument::Pad, 0.7f, 0.0f, 0.3f};
inline const Part kBrass{Instrument::Brass, 0.85f, 0.1f, 0.6f};
inline const Part kLead{Instrument::Lead, 0.85f, 0.0f, 0.4f, true};
inline const Part kPluck{Instrument::Pluck, 0.75f, 0.7f, 0.5f};
inline const Part kBell{Instrument::Bell, 0.6f, -0.7f, 0.5f};
inline const Part kRiser{Instrument::Riser, 0.8f, 0.0f, 0.3f};
inline const Part kImpact{Instrument::Impact, 0.9f, 0.0f, 0.5f};

// The lead theme: an eight-bar question over Am F C G and an eight-bar answer over Dm Am F E.
inline constexpr std::string_view kThemeA =
    "E5:1 E5:.5 D5:.5 C5:1 D5:1 | E5:2 A4:2 | F5:1 E5:.5 D5:.5 C5:1 D5:1 | C5:3 A4:1 |"
    "G5:1 E5:.5 D5:.5 C5:1 E5:1 | G5:2 C6:1 B5:1 | B5:1 A5:.5 G5:.5 D5:1 G5:1 | B4:2 D5:2";
inline constexpr std::string_view kThemeB =
    "A5:1 F5:1 D5:1 F5:1 | A5:2 G5:1 F5:1 | E5:1 C5:1 A4:1 C5:1 | E5:3 r:1 |"
    "F5:1 A5:1 C6:2 | C6:1 A5:1 F5:1 C5:1 | E5:1 G#5:1 B5:1 D6:1 | E6:2 D6:1 B5:1";
// The same question with its downbeats anticipated by an eighth and sixteenth pickups.
inline constexpr std::string_view kThemeAPushed =
    "E5:1 E5:.5 D5:.5 C5:1 D5:.5 E5:2.5 | A4:1.5 B4:.25 C5:.25 |"
    "F5:1 E5:.5 D5:.5 C5:1 D5:.5 C5:3 | A4:1.25 B4:.25 |"
    "G5:1 E5:.5 D5:.5 C5:1 E5:.5 G5:2.5 | C6:1 B5:.5 A5:.25 B5:.25 |"
    "B5:1 A5:.5 G5:.5 D5:1 G5:.5 B4:2.5 | D5:1.5 r:.5";
// A slower line against the question, one or two notes a bar.
inline constexpr std::string_view kThemeACounter =
    "C5:2 B4:2 | C5:4 | A4:2 G4:2 | A4:4 | E5:2 F5:2 | E5:4 | D5:2 B4:2 | G#4:4";
// One chord a bar under the theme: the driving sections move twice as fast as the old harmony.
inline constexpr std::string_view kThemeAChords = "Am:4 C:4 F:4 Dm:4 C:4 Am:4 G:4 E:4";
inline constexpr std::string_view kThemeBChords = "Dm:4 F:4 Am:4 C:4 F:4 Dm:4 E:4 E:4";

// An accent: crash, sub impact and a brass chord, with a heavy kick and a bass note unless the
// groove already plays them on that beat; `strength` 0 to 1 scales it.
void accentHit(Score& score, double beat, std::string_view chord, float strength, bool onGroove = false);
// Sixteenths on the snare from `from` to `to`, swelling from `soft` to `loud`.
void snareRoll(Score& score, double from, double to, float soft, float loud);
// Noise sweeping up from `from`, ending exactly at `to`.
void riser(Score& score, double from, double to, float velocity);
// Toms falling from high to low, one a sixteenth, over [from, to).
void tomFill(Score& score, double from, double to);
// Fills over [from, to]: every fourth bar (16 beats on from `from`) ends with a short snare
// figure, every eighth with a snare-and-tom fill; `triplets` for a swung groove.
void fillsEvery(Score& score, double from, double to, bool triplets = false);
// Takes the hats, shakers, claps and ghost snares out of every beat that holds a fill (a tom,
// or three snare or clap hits above ghost level), so the fill speaks on its own.
void clearFillBeats(Score& score);
// Quiet snare ghost notes on the steps of `pattern` (sixteenths) over [from, to).
void ghostSnares(Score& score, double from, double to, std::string_view pattern);

void composeOpening(Score& score);  // beats 0 to 108: stars, fire, swinging title
void composeMiddle(Score& score);   // beats 108 to 228: dancers, horns, strip
void composeLate(Score& score);     // beats 228 to 452: snake, theme, fountain, spectrum
void composeClosing(Score& score);  // beats 452 to the end: waves, credits, finale, outro

}  // namespace soundtrack
