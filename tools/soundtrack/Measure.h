// Measurements of rendered soundtrack audio (interleaved stereo floats at 44,100 Hz): loudness
// after ITU-R BS.1770 (K-weighted, LUFS; short-term 3 s windows every 100 ms, gated integrated),
// true peak by 4x sinc interpolation (dBTP), DC offset, left/right correlation, band levels, the
// aliasing of the FM bells, and drum fills read from the score. Offline and single-threaded.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tools/soundtrack/Score.h"

namespace soundtrack::measure {

// A stretch of the song in beats, with the name the report gives it.
struct Section {
    std::string name;
    double from;
    double to;
};

// The scenes of the show, as the arrangement is written against them.
const std::vector<Section>& songSections();

// K-weighted short-term loudness (LUFS) of the 3 s ending at every 100 ms step; step i ends at
// sample 4,410 * (i + 1). Steps before 3 s of audio are measured over what there is.
std::vector<double> shortTermLoudness(const std::vector<float>& stereo);

// Mean of the short-term values whose whole window lies in [fromSample, toSample); a stretch
// shorter than 3 s is measured as one window. -70 for silence.
double sectionLoudness(const std::vector<double>& shortTerm, int64_t fromSample, int64_t toSample,
                       const std::vector<float>& stereo);

// Gated integrated loudness (LUFS) of the whole buffer.
double integratedLoudness(const std::vector<float>& stereo);

// Highest level between samples (dBTP), from 4x oversampling near the loud samples.
double truePeakDb(const std::vector<float>& stereo);

// Mean of each channel over the whole buffer.
struct DcOffset {
    double left;
    double right;
};
DcOffset dcOffset(const std::vector<float>& stereo);

// Pearson correlation of left and right over [fromSample, toSample); 1 for mono.
double correlation(const std::vector<float>& stereo, int64_t fromSample, int64_t toSample);

// Mean power of the mono mix through a 4th-order band-pass (two 2nd-order high- and low-passes)
// in 100 ms steps over [fromSample, toSample).
std::vector<double> bandPower(const std::vector<float>& stereo, int64_t fromSample, int64_t toSample, double lowHz,
                              double highHz);

// How far the lead stands above the rest in its band: the ratio (dB) of their band powers summed
// over the steps where the lead sounds (within 30 dB of its loudest step). NaN if it never does.
double prominenceDb(const std::vector<double>& leadPower, const std::vector<double>& restPower);

// The worst aliasing of the score's bell notes: each distinct pitch, at its brightest and loudest,
// rendered alone; the strongest mirrored partial against the strongest true one (dB).
struct Aliasing {
    double worstDb = -200.0;
    float worstNote = 0.0f;
};
Aliasing bellAliasing(const Score& score);

// Drum fills in [fromBeat, toBeat): beats (on the beat grid) holding at least three snare, tom or
// clap hits above ghost level, or any tom; fills on neighbouring beats count once. Also the
// longest stretch without one, in whole bars of four beats (from the section's start or the
// last fill to the next fill or the section's end).
struct Fills {
    int fills = 0;
    int longestWithout = 0;
};
Fills drumFills(const Score& score, double fromBeat, double toBeat);

// A score with only the events `keep` says yes to.
template <typename Keep>
Score only(const Score& score, Keep keep) {
    Score out;
    for (const Event& event : score.events)
        if (keep(event)) out.events.push_back(event);
    return out;
}

}  // namespace soundtrack::measure
