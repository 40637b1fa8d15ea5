// A picture being drawn: width x height screen colours (0-15), row-major, 0 meaning "let
// what lies beneath show" wherever a scene draws with colour 0 transparent. Every write
// outside the canvas is skipped, so shapes may hang over its edges.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

class Canvas {
public:
    Canvas(int w, int h, uint8_t background = 0)
        : width(w), height(h), pixels(static_cast<size_t>(w) * h, background) {}

    bool inside(int x, int y) const { return x >= 0 && y >= 0 && x < width && y < height; }
    // Colour at (x, y); 0 outside the canvas.
    uint8_t at(int x, int y) const;
    void set(int x, int y, uint8_t colour);

    void fillRect(int x, int y, int w, int h, uint8_t colour);
    // Copies src with its top-left at (x, y); src's colour-0 pixels leave this canvas as it is.
    void blit(const Canvas& src, int x, int y);
    // Paints colour on every colour-0 pixel that touches a non-zero one (8 neighbours when
    // diagonal, else 4): an outline around everything drawn so far.
    void outline(uint8_t colour, bool diagonal);
    int count(uint8_t colour) const;

    int width;
    int height;
    std::vector<uint8_t> pixels;
};
