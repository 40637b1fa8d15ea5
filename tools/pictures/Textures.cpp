// The two rotozoomer textures, 256x256 and seamless: every pattern repeats a whole number
// of times across the texture, so the right edge runs on into the left and the bottom into
// the top. The rotozoomer shows them from enlarged to 16 texels a cell, so both are built
// from large shapes with little fine detail.
//
// rotozoom: a checkerboard of blue and black squares carrying ringed cyan discs and grey
// bosses, under the warm-coloured dancer. brakis: a flowing red and magenta plasma of whole-period sines (no cyan or
// yellow), under the chrome logo.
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
    constexpr int kCell = 64;
    for (int y = 0; y < kSize; ++y) {
        for (int x = 0; x < kSize; ++x) {
            const bool dark = (x / kCell + y / kCell) % 2 == 0;
            const double dx = x % kCell - (kCell - 1) / 2.0;
            const double dy = y % kCell - (kCell - 1) / 2.0;
            const double d = std::sqrt(dx * dx + dy * dy);
            uint8_t colour = dark ? Black : Blue;
            if (!dark && d < 27.0) {
                // A disc in the middle of every light square, ringed from its centre outwards.
                colour = kRings[static_cast<int>(d / 4.0) % 7];
            } else if (dark && d < 12.0) {
                // A smaller dark grey boss on every dark square.
                colour = d < 6.0 ? LightGrey : DarkGrey;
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
