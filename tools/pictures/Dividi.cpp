// A full picture for the row-by-row sway: a sunset over a grid plain. A starry sky deepens
// from blue through magenta to red at the horizon, a striped sun sinks between low hills
// and magenta grid lines run towards the vanishing point. Every pixel is drawn and colour 0
// is meant as black: the scene shows this picture with no transparent colour.
#include <cmath>
#include <cstdlib>

#include "tools/pictures/Noise.h"
#include "tools/pictures/Pictures.h"
#include "tools/pictures/Vga.h"

namespace {

constexpr int kHorizon = 31;
constexpr double kSunX = 40.0;
constexpr double kSunY = 24.0;
constexpr double kSunRadius = 13.5;
constexpr uint32_t kSeed = 0xd1f1u;

// Sky colour at row y; the row above each band already mixes in every other pixel of it.
uint8_t skyColour(int x, int y) {
    static constexpr struct {
        int from;
        uint8_t colour;
    } kBands[] = {{0, Black}, {9, Blue}, {16, Magenta}, {22, Red}, {27, LightRed}};
    uint8_t colour = Black;
    for (const auto& band : kBands) {
        if (y >= band.from) {
            colour = band.colour;
        } else if (y == band.from - 1 && (x + y) % 2 == 0) {
            return band.colour;
        }
    }
    return colour;
}

// Rows of the sun left open to the sky; the gaps widen towards the horizon.
bool sunGap(int y) {
    return y == 19 || y == 22 || y == 23 || (y >= 26 && y <= 28);
}

uint8_t sunColour(int y) {
    return y < 15 ? White : (y < 22 ? Yellow : LightMagenta);
}

// Hills rise at the sides and flatten out behind the sun.
int hillHeight(int x) {
    const double wave =
        3.5 + 2.0 * std::sin(x * 0.23 + 1.0) + 1.3 * std::sin(x * 0.57) + 0.8 * std::sin(x * 0.11 + 2.0);
    const double side = std::fmin(1.0, std::fabs(x - kSunX) / 20.0);
    return static_cast<int>(std::lround(wave * side * side));
}

}  // namespace

Canvas drawDividi() {
    Canvas canvas(80, 50);
    for (int y = 0; y < kHorizon; ++y) {
        for (int x = 0; x < 80; ++x) {
            canvas.set(x, y, skyColour(x, y));
        }
    }
    for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 80; ++x) {
            const double n = unitNoise(x, y, kSeed);
            if (n < 0.03) {
                canvas.set(x, y, n < 0.01 ? White : (y < 9 ? LightGrey : LightBlue));
            }
        }
    }
    for (int y = 0; y < kHorizon; ++y) {
        for (int x = 0; x < 80; ++x) {
            const double dx = x - kSunX;
            const double dy = y - kSunY;
            if (dx * dx + dy * dy <= kSunRadius * kSunRadius && !sunGap(y)) {
                canvas.set(x, y, sunColour(y));
            }
        }
    }
    for (int x = 0; x < 80; ++x) {
        const int height = hillHeight(x);
        for (int y = kHorizon - height; y < kHorizon; ++y) {
            canvas.set(x, y, y == kHorizon - height ? Magenta : Blue);
        }
    }
    for (int x = 0; x < 80; ++x) {
        canvas.set(x, kHorizon, LightRed);
    }
    // The plain: dark blue ground, cross lines closing up towards the horizon and lines
    // fanning out from the vanishing point.
    for (int y = kHorizon + 1; y < 50; ++y) {
        for (int x = 0; x < 80; ++x) {
            canvas.set(x, y, Blue);
        }
    }
    for (int k = 1; kHorizon + k * (k + 1) / 2 < 50; ++k) {
        const int y = kHorizon + k * (k + 1) / 2;
        for (int x = 0; x < 80; ++x) {
            canvas.set(x, y, k < 3 ? Magenta : LightMagenta);
        }
    }
    // Far away the lines crowd into a haze along the horizon.
    for (int y = kHorizon + 1; y < kHorizon + 3; ++y) {
        for (int x = 0; x < 80; ++x) {
            canvas.set(x, y, Magenta);
        }
    }
    for (int y = kHorizon + 3; y < 50; ++y) {
        const double depth = (y - kHorizon) / 18.0;
        for (int k = -12; k <= 12; ++k) {
            const int x = static_cast<int>(std::lround(kSunX + k * 8.5 * depth));
            canvas.set(x, y, depth < 0.2 ? Magenta : LightMagenta);
        }
    }
    return canvas;
}
