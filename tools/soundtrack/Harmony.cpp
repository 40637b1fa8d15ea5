/*
 * Reads note names and chord symbols into numbers and lays chords out as pitches. noteNumber and
 * chordNamed both map the letter through pitchClass; chordNamed then matches the rest of the
 * symbol against a fixed suffix table. progression splits shorthand with splitWords and places
 * each name:length word end to end from the starting beat.
 */
#include "tools/soundtrack/Harmony.h"

#include <algorithm>
#include <charconv>

namespace soundtrack {

namespace {
int pitchClass(char letter) {
    switch (letter) {
        case 'C':
            return 0;
        case 'D':
            return 2;
        case 'E':
            return 4;
        case 'F':
            return 5;
        case 'G':
            return 7;
        case 'A':
            return 9;
        case 'B':
            return 11;
        default:
            return -1;
    }
}

// One chord suffix and its intervals in semitones above the root; the empty suffix is the major
// triad.
struct Quality {
    std::string_view suffix;
    std::vector<int> intervals;
};

const std::vector<Quality>& qualities() {
    static const std::vector<Quality> table = {
        {"", {0, 4, 7}},         {"m", {0, 3, 7}},          {"7", {0, 4, 7, 10}}, {"m7", {0, 3, 7, 10}},
        {"maj7", {0, 4, 7, 11}}, {"6", {0, 4, 7, 9}},       {"sus4", {0, 5, 7}},  {"sus2", {0, 2, 7}},
        {"add9", {0, 4, 7, 14}}, {"m9", {0, 3, 7, 10, 14}}, {"dim", {0, 3, 6}},   {"m6", {0, 3, 7, 9}},
    };
    return table;
}

}  // namespace

// Runs of spaces, bar lines and newlines act as one separator, so "Am |  F" gives two words and
// empty text gives none.
std::vector<std::string_view> splitWords(std::string_view text) {
    std::vector<std::string_view> out;
    size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && (text[i] == ' ' || text[i] == '|' || text[i] == '\n')) ++i;
        size_t j = i;
        while (j < text.size() && text[j] != ' ' && text[j] != '|' && text[j] != '\n') ++j;
        if (j > i) out.push_back(text.substr(i, j - i));
        i = j;
    }
    return out;
}

int noteNumber(std::string_view name) {
    if (name.empty()) return -1;
    int pc = pitchClass(name[0]);
    if (pc < 0) return -1;
    size_t at = 1;
    if (at < name.size() && name[at] == '#') {
        ++pc;
        ++at;
    } else if (at < name.size() && name[at] == 'b') {
        --pc;
        ++at;
    }
    int octave = 0;
    const char* first = name.data() + at;
    const char* last = name.data() + name.size();
    const auto result = std::from_chars(first, last, octave);
    // The octave must fill the rest of the name, so "A4x" or a bare "A" fail, as does any octave
    // outside -1 to 9.
    if (result.ec != std::errc() || result.ptr != last || octave < -1 || octave > 9) return -1;
    // Example: "A4" gives (4 + 1) * 12 + 9 = 69; "G9" gives 127, and "G#9" would be 128, which the
    // range check refuses.
    const int number = (octave + 1) * 12 + pc;
    return number >= 0 && number <= 127 ? number : -1;
}

std::vector<int> Chord::voicing(int lowest) const {
    std::vector<int> notes;
    for (int interval : intervals) {
        const int pc = (root + interval) % 12;
        // The double modulo keeps the offset in 0..11 for negative differences: root A (9),
        // interval 3 and lowest 60 give pitch class 0 and pitch 60; interval 7 gives pitch class 4
        // and pitch 64.
        int pitch = lowest + ((pc - lowest) % 12 + 12) % 12;
        // Extensions above the octave (the ninth) stay above the rest of the chord.
        if (interval >= 12) pitch += 12;
        notes.push_back(pitch);
    }
    std::sort(notes.begin(), notes.end());
    return notes;
}

int Chord::bass(int lowest) const {
    return lowest + ((root - lowest) % 12 + 12) % 12;
}

Chord chordNamed(std::string_view symbol) {
    Chord chord;
    if (symbol.empty()) return chord;
    int root = pitchClass(symbol[0]);
    if (root < 0) return chord;
    size_t at = 1;
    if (at < symbol.size() && symbol[at] == '#') {
        ++root;
        ++at;
    } else if (at < symbol.size() && symbol[at] == 'b') {
        --root;
        ++at;
    }
    const std::string_view suffix = symbol.substr(at);
    for (const Quality& quality : qualities()) {
        if (quality.suffix == suffix) {
            // Adding 12 first keeps a flat on C in range: "Cb" has root -1 and becomes 11.
            chord.root = (root + 12) % 12;
            chord.intervals = quality.intervals;
            return chord;
        }
    }
    // An unknown suffix leaves the chord empty, with root 0.
    return chord;
}

std::vector<ChordSpan> progression(double startBeat, std::string_view text) {
    std::vector<ChordSpan> spans;
    double beat = startBeat;
    for (std::string_view word : splitWords(text)) {
        const size_t colon = word.find(':');
        if (colon == std::string_view::npos) continue;
        double length = 0.0;
        const std::string_view number = word.substr(colon + 1);
        // A length that fails to parse stays 0, so that chord spans no beats and the next one
        // starts at the same beat.
        std::from_chars(number.data(), number.data() + number.size(), length);
        spans.push_back({beat, length, chordNamed(word.substr(0, colon))});
        beat += length;
    }
    return spans;
}

}  // namespace soundtrack
