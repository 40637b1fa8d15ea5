// Pitch names and chords: "A4" or "C#5" to MIDI numbers (C4 = 60), chord symbols ("Am", "F",
// "Fmaj7", "E7", "Gsus4", "Dm9", ...) to a root and intervals, and close voicings above a given
// lowest note. Names that cannot be read give -1 or an empty chord.
#pragma once

#include <string_view>
#include <vector>

namespace soundtrack {

// MIDI number of a note name: letter, optional # or b, octave -1 to 9; -1 if unreadable.
int noteNumber(std::string_view name);

struct Chord {
    int root = 0;
    std::vector<int> intervals;

    bool empty() const { return intervals.empty(); }
    // Each chord tone at its lowest pitch not below `lowest`, in rising order.
    std::vector<int> voicing(int lowest) const;
    // The root's pitch at or above `lowest`, below `lowest` + 12.
    int bass(int lowest) const;
};

Chord chordNamed(std::string_view symbol);

// A chord held over a span of beats.
struct ChordSpan {
    double beat;
    double length;
    Chord chord;
};

// Words of a line of shorthand, split at spaces, newlines and bar lines ('|').
std::vector<std::string_view> splitWords(std::string_view text);

// "Am:8 F:8 C:4 G:4" from a starting beat: chords one after another, lengths in beats.
std::vector<ChordSpan> progression(double startBeat, std::string_view text);

}  // namespace soundtrack
