/*
 * Keeps, for each of two sets, a six-bar trail of drum positions and paints it in two passes so
 * the scene can draw between them. drawBack shifts the trail toward bar 0, adds a position one
 * phaseStep on and paints bars with negative depth; drawFront paints those with positive depth. A
 * bar at depth exactly 0 is painted by neither pass.
 */
#include "effects/SineBars.h"

#include <cmath>

#include "screen/AsciiEngine.h"

namespace {
// Two bars each of red, green and blue; dark behind the drum, bright in front.
constexpr int kBehindColour[SineBars::kBars] = {4, 4, 2, 2, 1, 1};
constexpr int kFrontColour[SineBars::kBars] = {12, 12, 10, 10, 9, 9};
constexpr int kFullBlock = 219;
constexpr double kPi = 3.141592653589793;
}  // namespace

SineBars::SineBars(AsciiEngine& screen_) : screen(screen_), barRow{}, barDepth{}, phase{}, phaseStep(0.04) {
    setPhase(0, 0.0);
    setPhase(1, kPi);
}

void SineBars::setPhase(int set, double phase_) {
    if (set < 0 || set >= kSets) return;
    phase[set] = phase_;
    for (int k = 0; k < kBars; ++k) {
        // At 0.04 a step, set 0 starts with rows from 25.0 for bar 0 to about 29.97 for bar 5.
        barRow[set][k] = std::sin(phase[set]) * 25.0 + 25.0;
        barDepth[set][k] = std::cos(phase[set]);
        phase[set] = phase[set] + phaseStep;
    }
}

void SineBars::drawBack(int set) {
    if (set < 0 || set >= kSets) return;
    for (int k = 0; k < kBars - 1; ++k) {
        barRow[set][k] = barRow[set][k + 1];
        barDepth[set][k] = barDepth[set][k + 1];
    }
    phase[set] = phase[set] + phaseStep;
    barRow[set][kBars - 1] = std::sin(phase[set]) * 25.0 + 25.0;
    barDepth[set][kBars - 1] = std::cos(phase[set]);
    for (int k = 0; k < kBars; ++k) {
        // Colour goes by slot, so one position turns from blue through green to red as it ages
        // down the trail.
        if (barDepth[set][k] < 0.0) drawBar(set, k, kBehindColour[k]);
    }
}

void SineBars::drawFront(int set) {
    if (set < 0 || set >= kSets) return;
    for (int k = 0; k < kBars; ++k) {
        if (barDepth[set][k] > 0.0) drawBar(set, k, kFrontColour[k]);
    }
}

void SineBars::drawBar(int set, int bar, int colour) {
    // Truncation toward zero; row 50 (sine exactly 1) is clipped by putCell.
    const int row = static_cast<int>(barRow[set][bar]);
    for (int col = 0; col < 80; ++col) screen.putCell(row, col, kFullBlock, colour, colour);
}
