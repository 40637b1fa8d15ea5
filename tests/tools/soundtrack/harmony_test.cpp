// Note names, chord symbols, voicings and progressions as the composer writes them.
#include <gtest/gtest.h>

#include <vector>

#include "tools/soundtrack/Harmony.h"

using namespace soundtrack;

// Numbers follow MIDI, with C4 at 60 and twelve per octave, so C-1 is 0 and G9 at 127 is the top;
// G#9 would be 128 and gives -1, as do a lowercase letter, an unknown letter, a missing octave and
// trailing text.
TEST(Harmony, NoteNames) {
    struct Case {
        const char* name;
        int number;
    };
    const Case cases[] = {
        {"C4", 60}, {"A4", 69}, {"A0", 21}, {"C#5", 73}, {"Bb3", 58}, {"G#5", 80}, {"C-1", 0}, {"G9", 127},
        {"E6", 88}, {"", -1},   {"H4", -1}, {"C", -1},   {"C4x", -1}, {"G#9", -1}, {"c4", -1}, {"C10", -1},
    };
    for (const Case& c : cases) EXPECT_EQ(noteNumber(c.name), c.number) << c.name;
}

TEST(Harmony, ChordSymbols) {
    struct Case {
        const char* symbol;
        int root;
        std::vector<int> intervals;
    };
    // Roots are pitch classes counted from C as 0, so Cb wraps round to 11; intervals are
    // semitones above the root, and a ninth stays at 14 rather than folding to 2.
    const Case cases[] = {
        {"Am", 9, {0, 3, 7}},      {"F", 5, {0, 4, 7}},           {"E7", 4, {0, 4, 7, 10}}, {"Fmaj7", 5, {0, 4, 7, 11}},
        {"Em7", 4, {0, 3, 7, 10}}, {"G6", 7, {0, 4, 7, 9}},       {"Esus4", 4, {0, 5, 7}},  {"Bb", 10, {0, 4, 7}},
        {"C#m", 1, {0, 3, 7}},     {"Dm9", 2, {0, 3, 7, 10, 14}}, {"Cb", 11, {0, 4, 7}},    {"Bdim", 11, {0, 3, 6}},
    };
    for (const Case& c : cases) {
        const Chord chord = chordNamed(c.symbol);
        EXPECT_EQ(chord.root, c.root) << c.symbol;
        EXPECT_EQ(chord.intervals, c.intervals) << c.symbol;
    }
    for (const char* bad : {"", "X", "Amaj13", "m"}) EXPECT_TRUE(chordNamed(bad).empty()) << bad;
}

TEST(Harmony, CloseVoicingsAboveTheLowestNote) {
    struct Case {
        const char* symbol;
        int lowest;
        std::vector<int> notes;
    };
    // Each tone takes its nearest pitch at or above the lowest note: for E at 69 the tones E, G#
    // and B become 76, 80 and 71, sorted to 71, 76, 80.
    const Case cases[] = {
        {"Am", 57, {57, 60, 64}},           // A3 C4 E4
        {"F", 57, {57, 60, 65}},            // A3 C4 F4: the nearest notes, not root position
        {"G", 55, {55, 59, 62}},            // G3 B3 D4
        {"E", 69, {71, 76, 80}},            // B4 E5 G#5
        {"Dm9", 60, {60, 62, 65, 69, 76}},  // the ninth stays on top
    };
    for (const Case& c : cases) EXPECT_EQ(chordNamed(c.symbol).voicing(c.lowest), c.notes) << c.symbol;
    // The bass is the lowest root pitch at or above the given note, so G from 33 rises to 43.
    EXPECT_EQ(chordNamed("Am").bass(33), 33);
    EXPECT_EQ(chordNamed("G").bass(33), 43);
    EXPECT_EQ(chordNamed("C").bass(33), 36);
}

TEST(Harmony, ProgressionsFollowOnFromTheirStart) {
    const std::vector<ChordSpan> spans = progression(44, "Am:8 | F:8 C:4 G:2.5 E:.5");
    // Each span starts where the one before ended: 44 plus 8 gives 52, and the bar line adds no
    // time.
    const double beats[] = {44, 52, 60, 64, 66.5};
    const double lengths[] = {8, 8, 4, 2.5, 0.5};
    const int roots[] = {9, 5, 0, 7, 4};
    ASSERT_EQ(spans.size(), 5u);
    for (size_t i = 0; i < spans.size(); ++i) {
        EXPECT_DOUBLE_EQ(spans[i].beat, beats[i]);
        EXPECT_DOUBLE_EQ(spans[i].length, lengths[i]);
        EXPECT_EQ(spans[i].chord.root, roots[i]);
    }
}
