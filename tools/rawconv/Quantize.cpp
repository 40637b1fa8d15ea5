/*
 * Maps RGBA pixels to screen colours. nearestVgaColour compares a colour with all 16 palette
 * entries. quantizeToVga walks the pixels in row order, adds any error already carried into the
 * pixel, picks the nearest colour and, when dithering, spreads what remains over four neighbours
 * it has not visited yet. The output starts all zero, so pixels skipped as transparent stay colour
 * 0.
 */
#include "tools/rawconv/Quantize.h"

#include <algorithm>
#include <cmath>

#include "cells/VgaPalette.h"

int nearestVgaColour(int r, int g, int b) {
    int best = 0;
    // -1 means none chosen yet, so colour 0 is always taken first; the strict < then keeps the
    // lower number on ties.
    long bestDistance = -1;
    for (int i = 0; i < 16; ++i) {
        const Rgb c = vgaRgb(i);
        const long dr = r - c.r;
        const long dg = g - c.g;
        const long db = b - c.b;
        const long distance = dr * dr + dg * dg + db * db;
        if (bestDistance < 0 || distance < bestDistance) {
            best = i;
            bestDistance = distance;
        }
    }
    return best;
}

std::vector<uint8_t> quantizeToVga(const RgbaImage& image, bool dither) {
    const int w = image.width;
    const int h = image.height;
    std::vector<uint8_t> out(static_cast<size_t>(w) * h, 0);
    // Error carried into each pixel, per channel; only used when dithering.
    std::vector<double> carry(static_cast<size_t>(w) * h * 3, 0.0);
    // Alpha is byte 3 of each pixel; 128 and above counts as opaque.
    auto opaque = [&](int x, int y) { return image.rgba[(static_cast<size_t>(y) * w + x) * 4 + 3] >= 128; };
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const size_t i = static_cast<size_t>(y) * w + x;
            if (!opaque(x, y)) {
                continue;
            }
            double want[3];
            for (int k = 0; k < 3; ++k) {
                // Carried error can push a channel out of range, for example 250 plus 20 of carry,
                // which is held at 255.
                want[k] = std::clamp(image.rgba[i * 4 + k] + carry[i * 3 + k], 0.0, 255.0);
            }
            const int colour =
                nearestVgaColour(static_cast<int>(std::lround(want[0])), static_cast<int>(std::lround(want[1])),
                                 static_cast<int>(std::lround(want[2])));
            out[i] = static_cast<uint8_t>(colour);
            if (!dither) {
                continue;
            }
            const Rgb got = vgaRgb(colour);
            // The error is measured from the clamped wish, not the source pixel, so clamped-off
            // error is never passed on.
            const double error[3] = {want[0] - got.r, want[1] - got.g, want[2] - got.b};
            auto pass = [&](int dx, int dy, double share) {
                const int nx = x + dx;
                const int ny = y + dy;
                // dy is never negative, so no check for ny < 0 is needed. A share aimed past an
                // edge or at a transparent pixel is dropped.
                if (nx < 0 || nx >= w || ny >= h || !opaque(nx, ny)) {
                    return;
                }
                const size_t j = static_cast<size_t>(ny) * w + nx;
                for (int k = 0; k < 3; ++k) {
                    carry[j * 3 + k] += error[k] * share;
                }
            };
            // The four weights 7, 3, 5 and 1 sixteenths add up to the whole error.
            pass(1, 0, 7.0 / 16);
            pass(-1, 1, 3.0 / 16);
            pass(0, 1, 5.0 / 16);
            pass(1, 1, 1.0 / 16);
        }
    }
    return out;
}
