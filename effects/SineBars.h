// Two sets of six full-width bars turning round a drum: row sin(phase) * 25 + 25 (0..50, 50 is
// off screen), depth cos(phase). drawBack advances a set one frame and draws the dark bars
// behind; drawFront draws the bright bars in front and advances nothing. Phases never wrap.
#pragma once

class AsciiEngine;

class SineBars {
public:
    static constexpr int kSets = 2;
    static constexpr int kBars = 6;

    // Phases both sets: set 0 at 0, set 1 half a turn later at pi.
    explicit SineBars(AsciiEngine& screen);

    // Lays the six bars of set at phase, phase + step, ... and leaves phase[set] one step
    // beyond the newest bar.
    void setPhase(int set, double phase);
    void drawBack(int set);
    void drawFront(int set);

    AsciiEngine& screen;
    // Bar 5 is the newest position of a set, bar 0 the oldest.
    double barRow[kSets][kBars];    // 0..50
    double barDepth[kSets][kBars];  // -1..1, in front when positive
    double phase[kSets];            // radians, growing without wrap
    double phaseStep;

private:
    void drawBar(int set, int bar, int colour);
};
