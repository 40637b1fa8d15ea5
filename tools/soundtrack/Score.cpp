/*
 * Builds the song's event list from pattern and melody shorthand. Every call ends in note, which
 * rounds both ends of a note onto the sample grid and appends the event, so events pile up in call
 * order. sort must run before renderSection, which walks events by start and stops at the first
 * one past its block. The step-based calls share stepsOf to read patterns, stepLevel for loudness
 * and swung to delay odd steps. The calls over a progression restart their pattern at step 0 in
 * each span.
 */
#include "tools/soundtrack/Score.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <string>

#include "tools/soundtrack/Units.h"

namespace soundtrack {

namespace {
// Pattern characters without the spaces and bar lines that only help the eye.
std::string stepsOf(std::string_view pattern) {
    std::string out;
    // Tabs and any other character stay in and count as steps; a character stepLevel doesn't know
    // plays as a rest.
    for (char c : pattern)
        if (c != ' ' && c != '|' && c != '\n') out.push_back(c);
    return out;
}

// Velocity factor of a step character; 0 for a rest.
float stepLevel(char c) {
    switch (c) {
        case 'X':
            return 1.2f;
        case 'x':
            return 1.0f;
        case 'o':
            return 0.65f;
        case 'g':
            return 0.35f;
        default:
            return 0.0f;
    }
}

// Odd step indices are pushed later by swing steps: with stepBeats 0.25 and swing 0.5, step 1
// lands at 0.375 beats instead of 0.25.
double swung(double beat, int step, double stepBeats, float swing) {
    return (step % 2 == 1) ? beat + swing * stepBeats : beat;
}
}  // namespace

void Score::note(const Part& part, double beat, double lengthBeats, float pitch, float velocityScale) {
    Event event;
    event.start = beatToSample(beat);
    // The length is the difference of the two rounded ends, not a rounded length, so notes laid
    // end to end meet in samples with no gap or overlap.
    event.length = static_cast<int32_t>(beatToSample(beat + lengthBeats) - event.start);
    event.instrument = part.instrument;
    event.note = pitch;
    event.velocity = part.velocity * velocityScale;
    event.pan = part.pan;
    event.tone = part.tone;
    events.push_back(event);
}

double Score::steps(const Part& part, double beat, double stepBeats, std::string_view pattern, float pitch,
                    float swing) {
    const std::string cells = stepsOf(pattern);
    for (size_t i = 0; i < cells.size(); ++i) {
        const float level = stepLevel(cells[i]);
        if (level > 0.0f) {
            // Each hit holds 90% of its step.
            note(part, swung(beat + static_cast<double>(i) * stepBeats, static_cast<int>(i), stepBeats, swing),
                 stepBeats * 0.9, pitch, level);
        }
    }
    // Rests count too: "x.x." at steps of 0.25 from beat 4 plays beats 4 and 4.5 and returns 5,
    // ready for the next call.
    return beat + static_cast<double>(cells.size()) * stepBeats;
}

void Score::loop(const Part& part, double beat, double until, double stepBeats, std::string_view pattern, float pitch,
                 float swing) {
    const std::string cells = stepsOf(pattern);
    // An empty pattern would make the modulo below divide by zero.
    if (cells.empty()) return;
    for (int i = 0;; ++i) {
        // Each position is beat + i * step, not a running sum, so rounding never builds up; the
        // 1e-9 margin drops a step that lands on until only through rounding.
        const double at = beat + i * stepBeats;
        if (at >= until - 1e-9) break;
        // i keeps counting across repeats, so with an odd-length pattern the swing falls on
        // different characters on alternate passes.
        const float level = stepLevel(cells[static_cast<size_t>(i) % cells.size()]);
        if (level > 0.0f) note(part, swung(at, i, stepBeats, swing), stepBeats * 0.9, pitch, level);
    }
}

double Score::melody(const Part& part, double beat, std::string_view text, int transpose, float gate, float swing) {
    // The last note played and where its key was let go, for slides.
    float lastPitch = 0.0f;
    int64_t lastEnd = -1;
    for (std::string_view word : splitWords(text)) {
        const size_t colon = word.find(':');
        if (colon == std::string_view::npos) continue;
        double length = 0.0;
        const std::string_view number = word.substr(colon + 1);
        // A length that fails to parse stays 0, so the note takes no time and the next word starts
        // at the same beat.
        std::from_chars(number.data(), number.data() + number.size(), length);
        std::string_view name = word.substr(0, colon);
        float level = 1.0f;
        // A leading '!' accents the note.
        if (!name.empty() && name[0] == '!') {
            level = 1.2f;
            name.remove_prefix(1);
        }
        const int pitch = noteNumber(name);
        const double halves = std::round(beat * 2.0);
        // An off-eighth is a beat whose double is an odd whole number: 1.5 gives 3 and moves by
        // swing * 0.5, while 1.25 and 2.0 stay put. beat still advances by the unswung length, so
        // swing never accumulates.
        const bool offEighth = std::fabs(beat * 2.0 - halves) < 1e-6 && static_cast<long long>(halves) % 2 != 0;
        const double at = offEighth ? beat + swing * 0.5 : beat;
        if (pitch >= 0) {
            note(part, at, length * gate, static_cast<float>(pitch + transpose), level);
            Event& played = events.back();
            // Legato within a fifth: the note glides in from the one before.
            const bool joined = lastEnd >= 0 && played.start - lastEnd <= beatToSample(0.25);
            if (part.slide && joined && std::fabs(played.note - lastPitch) <= 7.0f) played.slideFrom = lastPitch;
            lastPitch = played.note;
            lastEnd = played.start + played.length;
        } else {
            // A rest breaks the chain, so the note after it never slides.
            lastEnd = -1;
        }
        beat += length;
    }
    return beat;
}

void Score::chords(const Part& part, const std::vector<ChordSpan>& spans, int lowest, float gate, float spread) {
    for (const ChordSpan& span : spans) {
        const std::vector<int> tones = span.chord.voicing(lowest);
        const size_t count = tones.size();
        for (size_t t = 0; t < count; ++t) {
            Part fanned = part;
            if (count > 1) {
                // The first tone goes to pan - spread and the last to pan + spread: three tones at
                // spread 0.75 around 0 sit at -0.75, 0 and 0.75. A lone tone keeps the part's pan,
                // and no pan is clamped.
                const float across = static_cast<float>(t) / static_cast<float>(count - 1);
                fanned.pan = part.pan + spread * (2.0f * across - 1.0f);
            }
            note(fanned, span.beat, span.length * gate, static_cast<float>(tones[t]));
        }
    }
}

void Score::stabs(const Part& part, const std::vector<ChordSpan>& spans, int lowest, double stepBeats,
                  std::string_view pattern, float gate, float swing) {
    const std::string cells = stepsOf(pattern);
    if (cells.empty()) return;
    for (const ChordSpan& span : spans) {
        const std::vector<int> tones = span.chord.voicing(lowest);
        // Whole steps only: the 1e-9 lets 4 / 0.25 count as 16 should the division fall just
        // short, and a part step at the span's end is dropped.
        const int count = static_cast<int>(span.length / stepBeats + 1e-9);
        for (int k = 0; k < count; ++k) {
            // Every tone of a stab shares its start, length and level.
            const float level = stepLevel(cells[static_cast<size_t>(k) % cells.size()]);
            if (level <= 0.0f) continue;
            const double at = swung(span.beat + k * stepBeats, k, stepBeats, swing);
            for (int pitch : tones) note(part, at, stepBeats * gate, static_cast<float>(pitch), level);
        }
    }
}

void Score::bassLine(const Part& part, const std::vector<ChordSpan>& spans, int lowest, double stepBeats,
                     std::string_view pattern, float swing) {
    const std::string cells = stepsOf(pattern);
    if (cells.empty()) return;
    for (const ChordSpan& span : spans) {
        const int root = span.chord.bass(lowest);
        // The chord's second interval above the root, or a major third of 4 semitones when it has
        // only one.
        const int third = root + (span.chord.intervals.size() > 1 ? span.chord.intervals[1] : 4);
        const int count = static_cast<int>(span.length / stepBeats + 1e-9);
        const size_t none = SIZE_MAX;
        // Cleared on a rest and at each new span, so a '-' after a rest or at a span's start holds
        // nothing.
        size_t previous = none;
        for (int k = 0; k < count; ++k) {
            const char c = cells[static_cast<size_t>(k) % cells.size()];
            if (c == '-') {
                // A hold adds a whole step in samples on top of the 85% gate: "r-" at half-beat
                // steps gives 0.425 + 0.5 = 0.925 beats.
                if (previous != none) events[previous].length += static_cast<int32_t>(beatToSample(stepBeats));
                continue;
            }
            int pitch = -1;
            // Setting bit 0x20 lowers upper-case letters, so 'R' and 'r' both play the root; the
            // case only decides the accent.
            switch (c | 0x20) {
                case 'r':
                    pitch = root;
                    break;
                case 'o':
                    pitch = root + 12;
                    break;
                case 'f':
                    pitch = root + 7;
                    break;
                case 't':
                    pitch = third;
                    break;
                default:
                    break;
            }
            if (pitch < 0) {
                previous = none;
                continue;
            }
            const float level = (c >= 'A' && c <= 'Z') ? 1.2f : 1.0f;
            note(part, swung(span.beat + k * stepBeats, k, stepBeats, swing), stepBeats * 0.85,
                 static_cast<float>(pitch), level);
            previous = events.size() - 1;
        }
    }
}

void Score::arpeggio(const Part& part, const std::vector<ChordSpan>& spans, int lowest, double stepBeats,
                     std::string_view order, float gate, bool pingPong) {
    Part mirrored = part;
    mirrored.pan = -part.pan;
    const std::string cells = stepsOf(order);
    if (cells.empty()) return;
    for (const ChordSpan& span : spans) {
        const std::vector<int> tones = span.chord.voicing(lowest);
        const int size = static_cast<int>(tones.size());
        const int count = static_cast<int>(span.length / stepBeats + 1e-9);
        for (int k = 0; k < count; ++k) {
            const char c = cells[static_cast<size_t>(k) % cells.size()];
            if (c < '0' || c > '9') continue;
            const int index = c - '0';
            // Digits past the chord's size climb by octaves: with three tones, '4' plays tones[1]
            // an octave up.
            const int pitch = tones[static_cast<size_t>(index % size)] + 12 * (index / size);
            // Arpeggio notes take no swing and play at the part's own velocity.
            note(pingPong && k % 2 == 1 ? mirrored : part, span.beat + k * stepBeats, stepBeats * gate,
                 static_cast<float>(pitch));
        }
    }
}

void Score::sort() {
    // Stable, so events that start together keep the order they were added in, which is the order
    // renderSection starts their voices.
    std::stable_sort(events.begin(), events.end(), [](const Event& a, const Event& b) { return a.start < b.start; });
}

}  // namespace soundtrack
