// The spectrum analyser: four bands of a 512-bin spectrum (0..1 each) as bars of small squares
// standing on the bottom row, over whatever the scene drew there. A louder band jumps up at
// once; a quieter one sinks at most fallPerFrame rows a frame. Heights are rows, 0..50.
#pragma once

#include <cstdint>

class AsciiEngine;

class SpectrumBars {
public:
    static constexpr int kBins = 512;

    SpectrumBars();

    // Moves the bar heights toward this frame's spectrum and paints the four bars.
    void draw(AsciiEngine& screen, const float spectrum[kBins]);

    int32_t rowColour[50];  // VGA colour 0..15 by row
    int32_t bandStart[4];   // first bin, 0..511
    int32_t bandWidth[4];   // bins summed, 1..512 - bandStart
    int32_t bandScale[4];
    int32_t bandHeight[4];  // rows, 0..50
    int32_t fallPerFrame;   // rows, 3
};
