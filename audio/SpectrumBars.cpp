// The spectrum bars' half of BeatClock: four bands of the live spectrum as bars of small
// squares standing on the bottom row, over whatever the scene drew there.
#include "audio/BeatClock.h"
#include "audio/MusicPlayer.h"
#include "screen/AsciiEngine.h"

void BeatClock::draw() {
    float spectrum[kSpectrumSize];
    MusicPlayer::spectrum(spectrum);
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
        int top = screen->height - bandHeight[k];
        if (top < 0) top = 0;
        const int bottom = screen->height < 50 ? screen->height : 50;
        for (int row = top; row < bottom; ++row) {
            for (int col = edge - 18; col <= edge - 1; ++col) {
                // The whole old attribute goes in as background: its low nibble, the old
                // foreground, becomes the bar cell's background.
                const int attribute = screen->attrAt(row, col);
                screen->putCell(row, col, 254, rowColour[row], attribute);
            }
        }
    }
}
