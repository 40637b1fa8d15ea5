// The two rotozoomer textures, 256x256 and seamless: every pattern repeats a whole number
// of times across the texture, so the right edge runs on into the left and the bottom into
// the top. The rotozoomer shows them from enlarged to 16 texels a cell, so both are built
// from large shapes with little fine detail.
//
// rotozoom: a checkerboard of blue and dark squares carrying ringed discs in cyan, under the
// warm-coloured dancer. brakis: a flowing red and magenta plasma of whole-period sines (no cyan or yellow), under
// the chrome logo.
#include <cmath>
#include <numbers>

#include "tools/pictures/Pictures.h"
#include "tools/pictures/Vga.h"

namespace {

constexpr int kSize = 256;

}  // namespace

Canvas drawRotozoomTexture() {
    Canvas canvas(kSize, kSize);
    static constexpr uint8_t kRings[] = {White, LightCyan, Cyan, LightBlue, Blue, LightBlue, Cyan};
    for (int y = 0; y < kSize; ++y) {
        for (int x = 0; x < kSize; ++x) {
            const int cellX = x / 32;
            const int cellY = y / 32;
            const bool dark = (cellX + cellY) % 2 == 0;
            uint8_t colour = dark ? Black : Blue;
            // A disc in the middle of every light square, ringed from its centre outwards.
            if (!dark) {
                const double dx = x % 32 - 15.5;
                const double dy = y % 32 - 15.5;
                const double d = std::sqrt(dx * dx + dy * dy);
                if (d < 13.0) {
                    colour = kRings[static_cast<int>(d / 2.0) % 7];
                }
            } else if ((x % 32 == 15 || x % 32 == 16) != (y % 32 == 15 || y % 32 == 16)) {
                // A thin cross marks the dark squares.
                colour = DarkGrey;
            }
            canvas.set(x, y, colour);
        }
    }
    return canvas;
}

Canvas drawBrakisTexture() {
    Canvas canvas(kSize, kSize);
    // Reds, magentas and blue only: the chrome logo over it is white, cyan and yellow.
    static constexpr uint8_t kBands[] = {Black, Blue, Magenta, LightMagenta, LightRed, Red, Magenta, Blue};
    constexpr int kBandCount = sizeof kBands;
    const double turn = 2 * std::numbers::pi / kSize;
    for (int y = 0; y < kSize; ++y) {
        for (int x = 0; x < kSize; ++x) {
            // Whole numbers of periods across the texture keep every edge seamless.
            const double v = std::sin(turn * 2 * x) + std::sin(turn * 3 * y) + std::sin(turn * (2 * x + 2 * y)) +
                             std::sin(turn * (3 * x - y));
            const double t = (v + 4.0) / 8.0;
            const int band = static_cast<int>(t * kBandCount * 2) % kBandCount;
            canvas.set(x, y, kBands[band]);
        }
    }
    return canvas;
}
