// What a listener notices in rendered soundtrack audio (interleaved stereo floats at 44,100 Hz):
// the median short-term loudness of a stretch (LUFS), the power density of a frequency band
// (dB per hertz, relative to full scale, from an averaged 4,096-point spectrum), and which drum
// fills of the score are heard: a fill beat is heard when its band (the snare's wires 2-8 kHz,
// toms 70-300 Hz) carries at least kAudibleFillDb more than the same beat of the three bars before.
// Offline and single-threaded.
#pragma once

#include <cstdint>
#include <vector>

#include "tools/soundtrack/Score.h"

namespace soundtrack::listening {

// A fill heard this many dB over the bars before it stands out; the pickups that went unnoticed
// rose about 3 dB, the ones heard 5 to 6.
constexpr double kAudibleFillDb = 4.0;

// Median of the short-term values (measure::shortTermLoudness) whose 3 s window lies wholly in
// [fromSample, toSample); for a shorter stretch, the window that ends at its end. -70 if none.
double medianShortTerm(const std::vector<double>& shortTerm, int64_t fromSample, int64_t toSample);

// Mean power per hertz (dB) of the mono mix between lowHz and highHz over [fromSample, toSample).
double bandDensityDb(const std::vector<float>& stereo, int64_t fromSample, int64_t toSample, double lowHz,
                     double highHz);

// Energy (dB) of the mono mix between lowHz and highHz over [fromSample, toSample): for comparing
// bands of different widths by what they carry.
double bandEnergyDb(const std::vector<float>& stereo, int64_t fromSample, int64_t toSample, double lowHz,
                    double highHz);

struct Fill {
    int beat = 0;           // the fill's first beat
    int beats = 1;          // how many beats in a row it lasts
    double contrastDb = 0;  // the loudest of its beats against the bars before, in its band
    bool heard = false;
};

struct FillReport {
    std::vector<Fill> fills;
    int heard = 0;
    // The longest stretch (beats) from one heard fill's start to the next's, and where it begins.
    int longestGapBeats = 0;
    int longestGapFrom = 0;
};

// The score's fill beats in [fromBeat, toBeat) (a tom, or three snare or clap hits above ghost
// level, in a beat) measured in `stereo`, which holds the song from beat `stereoStartBeat`.
FillReport fills(const Score& score, const std::vector<float>& stereo, double fromBeat, double toBeat,
                 double stereoStartBeat = 0.0);

}  // namespace soundtrack::listening
