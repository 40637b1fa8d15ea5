// One note of the score: which instrument plays, when (sample of the song), how long the key is
// held (samples), the pitch (MIDI note, fractional allowed), velocity 0 to 1, pan -1 (left) to 1
// (right) and a timbre control 0 to 1 whose meaning each instrument gives (brightness, weight).
// A lead note may slide in from the pitch before it (slideFrom, a MIDI note; 0 for none).
#pragma once

#include <cstdint>

namespace soundtrack {

enum class Instrument : uint8_t {
    Kick,
    Snare,
    Clap,
    ClosedHat,
    OpenHat,
    Crash,
    Tom,
    Shaker,
    Bass,
    Pad,
    Brass,
    Lead,
    Pluck,
    Bell,
    Riser,
    Impact,
    Count
};

constexpr int kInstrumentCount = static_cast<int>(Instrument::Count);

struct Event {
    int64_t start = 0;
    int32_t length = 0;
    Instrument instrument = Instrument::Kick;
    float note = 60.0f;
    float velocity = 1.0f;
    float pan = 0.0f;
    float tone = 0.5f;
    float slideFrom = 0.0f;
};

}  // namespace soundtrack
