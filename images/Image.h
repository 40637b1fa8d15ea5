// A .raw picture drawn one screen cell per pixel (a chosen character in the pixel's Colour, 0-15,
// on black): plainly with scroll offsets, rotated and zoomed, or through a sine wave. One Colour
// may be transparent (-1 draws all); drawing clips to screen and picture and never fails.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "images/RawFile.h"

class AsciiEngine;

class Image {
public:
    Image() = default;
    // Same as load(); a failed read leaves an all-black picture and a message in loadError.
    Image(AsciiEngine& screen, const std::string& path, int width, int height);

    void load(AsciiEngine& screen, const std::string& path, int width, int height);

    // Screen cell (row, col) shows pixel (row + yOffset, col + xOffset).
    void draw(int ch, int transparent, int xOffset, int yOffset) const;

    // Inverse mapping about the picture's centre: scale above 1 shrinks, negative mirrors.
    // The offsets only narrow the drawing area (as in draw); they do not move the picture.
    void drawRotoZoom(int ch, int transparent, int xOffset, int yOffset, double angle, double scaleX,
                      double scaleY) const;
    // As drawRotoZoom, but a pixel outside the picture is taken from the nearest edge.
    void drawRotoZoomClamped(int ch, int transparent, int xOffset, int yOffset, double angle, double scaleX,
                             double scaleY) const;

    // Over the whole screen: the picture row moves by amplitude * sin(phase + frequency * column),
    // and screen column 0 shows picture column columnOffset.
    void waveRows(int ch, int transparent, double phase, double amplitude, double frequency, int columnOffset) const;
    // Over the whole screen: the picture column moves by amplitude * sin(phase + frequency * row).
    void waveColumns(int ch, int transparent, double phase, double amplitude, double frequency) const;

    AsciiEngine* screen = nullptr;
    // Why the last load failed, naming the file; empty after a good load.
    std::string loadError;
    int width = 0;           // pixels, one a cell
    int height = 0;          // pixels
    uint8_t remap[16] = {};  // file colour 0..15 to console colour 0..15
    // Console Colours, row-major, width * height of them.
    std::vector<uint8_t> pixels;

private:
    struct Area {
        int firstRow, endRow, firstColumn, endColumn;
    };
    // The screen cells that draw() with these offsets can reach (end exclusive, maybe empty).
    Area drawArea(int xOffset, int yOffset) const;
    template <bool Clamp>
    void rotoZoom(int ch, int transparent, int xOffset, int yOffset, double angle, double scaleX, double scaleY) const;
};
