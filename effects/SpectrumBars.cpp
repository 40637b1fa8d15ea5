#include "effects/SpectrumBars.h"

#include "screen/AsciiEngine.h"

SpectrumBars::SpectrumBars()
    : rowColour{},
      bandStart{0, 20, 50, 250},
      bandWidth{4, 5, 5, 5},
      bandScale{20, 50, 100, 130},
      bandHeight{0, 0, 0, 0},
      fallPerFrame(3) {
    for (int row = 0; row < 50; ++row) rowColour[row] = row < 5 ? 12 : (row < 20 ? 14 : 10);
}

void SpectrumBars::draw(AsciiEngine& screen, const float spectrum[kBins]) {
    for (int k = 0; k < 4; ++k) {
        const int edge = 19 + 20 * k;
        float sum = 0.0f;
        for (int i = bandStart[k]; i < bandStart[k] + bandWidth[k]; ++i) sum += spectrum[i];
        const float level = static_cast<float>(bandScale[k]) * sum;
        // A louder band jumps up at once; a quieter one sinks at most fallPerFrame rows.
        if (static_cast<float>(bandHeight[k] - fallPerFrame) > level) {
            bandHeight[k] = bandHeight[k] - fallPerFrame;
        } else {
            bandHeight[k] = static_cast<int32_t>(level);
        }
        int top = screen.height - bandHeight[k];
        if (top < 0) top = 0;
        const int bottom = screen.height < 50 ? screen.height : 50;
        for (int row = top; row < bottom; ++row) {
            for (int col = edge - 18; col <= edge - 1; ++col) {
                // The whole old attribute goes in as background: its low nibble, the old
                // foreground, becomes the bar cell's background.
                const int attribute = screen.attrAt(row, col);
                screen.putCell(row, col, 254, rowColour[row], attribute);
            }
        }
    }
}
