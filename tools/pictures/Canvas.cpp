/*
 * Implements clipped pixel access and a few whole-canvas operations. Every write goes through set,
 * which drops coordinates outside the canvas, and at reads 0 there, so loops and neighbour tests
 * may run past the edges freely.
 */
#include "tools/pictures/Canvas.h"

#include <algorithm>

uint8_t Canvas::at(int x, int y) const {
    // The index is computed in size_t, so row times width is not done in int.
    return inside(x, y) ? pixels[static_cast<size_t>(y) * width + x] : 0;
}

void Canvas::set(int x, int y, uint8_t colour) {
    if (inside(x, y)) {
        pixels[static_cast<size_t>(y) * width + x] = colour;
    }
}

void Canvas::fillRect(int x, int y, int w, int h, uint8_t colour) {
    // A zero or negative width or height draws nothing.
    for (int row = y; row < y + h; ++row) {
        for (int col = x; col < x + w; ++col) {
            set(col, row, colour);
        }
    }
}

void Canvas::blit(const Canvas& src, int x, int y) {
    for (int row = 0; row < src.height; ++row) {
        for (int col = 0; col < src.width; ++col) {
            const uint8_t c = src.at(col, row);
            if (c != 0) {
                set(x + col, y + row, c);
            }
        }
    }
}

void Canvas::outline(uint8_t colour, bool diagonal) {
    // Neighbour tests read this copy, so pixels painted during this pass never count as drawn, and
    // the outline stays one pixel thick.
    const Canvas before = *this;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            if (before.at(x, y) != 0) {
                continue;
            }
            bool touches = before.at(x - 1, y) || before.at(x + 1, y) || before.at(x, y - 1) || before.at(x, y + 1);
            if (diagonal) {
                touches = touches || before.at(x - 1, y - 1) || before.at(x + 1, y - 1) || before.at(x - 1, y + 1) ||
                          before.at(x + 1, y + 1);
            }
            if (touches) {
                set(x, y, colour);
            }
        }
    }
}

int Canvas::count(uint8_t colour) const {
    return static_cast<int>(std::count(pixels.begin(), pixels.end(), colour));
}
