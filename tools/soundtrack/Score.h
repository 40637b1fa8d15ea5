// The song as a list of events, and the composer's shorthand for writing it: notes, step
// patterns ("X.x.o..." one character a step), melodies ("E5:1 D5:.5 r:.5", lengths in beats),
// chords, bass lines and arpeggios over a progression. Positions are in beats from the song's
// start (fractions allowed) and land on the exact 13,230-sample beat grid.
#pragma once

#include <string_view>
#include <vector>

#include "tools/soundtrack/Event.h"
#include "tools/soundtrack/Harmony.h"

namespace soundtrack {

// What every note of a call shares: instrument, loudness, stereo place, timbre.
struct Part {
    Instrument instrument;
    float velocity = 0.8f;
    float pan = 0.0f;
    float tone = 0.5f;
    // Melodies: a note that follows the one before without a gap slides in from its pitch.
    bool slide = false;
};

class Score {
public:
    std::vector<Event> events;

    void note(const Part& part, double beat, double lengthBeats, float note, float velocityScale = 1.0f);

    // One character a step of `stepBeats` from `beat`: 'X' accent, 'x' hit, 'o' soft, 'g' ghost,
    // '.' rest; spaces and '|' are ignored. `swing` delays every second step by that fraction of
    // a step. Returns the beat after the last step.
    double steps(const Part& part, double beat, double stepBeats, std::string_view pattern, float note = 60.0f,
                 float swing = 0.0f);

    // The pattern over and over from `beat`, every step before `until`.
    void loop(const Part& part, double beat, double until, double stepBeats, std::string_view pattern,
              float note = 60.0f, float swing = 0.0f);

    // "NOTE:LENGTH" words played one after another ("r" is a rest, a leading '!' accents);
    // `gate` is the part of each length the key is held; `swing` delays notes on the
    // off-eighths by that fraction of an eighth. Returns the beat after the last note.
    double melody(const Part& part, double beat, std::string_view text, int transpose = 0, float gate = 0.92f,
                  float swing = 0.0f);

    // Each chord's voicing from `lowest`, held for its span (less a small gap); the notes fan out
    // from the part's pan by up to `spread` either side.
    void chords(const Part& part, const std::vector<ChordSpan>& spans, int lowest, float gate = 0.97f,
                float spread = 0.75f);

    // Chord stabs on the steps of a pattern, repeated through every span.
    void stabs(const Part& part, const std::vector<ChordSpan>& spans, int lowest, double stepBeats,
               std::string_view pattern, float gate = 0.5f, float swing = 0.0f);

    // A bass line, one character a step, repeated through every span: 'r' root, 'o' root an
    // octave up, 'f' fifth, 't' third, '-' holds the previous note, '.' rest; upper case accents.
    void bassLine(const Part& part, const std::vector<ChordSpan>& spans, int lowest, double stepBeats,
                  std::string_view pattern, float swing = 0.0f);

    // Arpeggio through every span: each digit of `order` picks a chord tone counted up from
    // `lowest` (past the chord's size it climbs by octaves); '.' rests. With `pingPong` every
    // second step sounds on the other side (its pan mirrored).
    void arpeggio(const Part& part, const std::vector<ChordSpan>& spans, int lowest, double stepBeats,
                  std::string_view order, float gate = 0.8f, bool pingPong = false);

    // Sorts by start, keeping the order of events that start together.
    void sort();
};

}  // namespace soundtrack
