// Reads a PNG back as 0xRRGGBB pixels (any colour type libpng can expand: indexed, grey, RGB,
// with or without alpha), so tests can check what a file really holds.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct RgbImage {
    int width = 0;
    int height = 0;
    std::vector<uint32_t> pixels;
    uint32_t at(int x, int y) const { return pixels[static_cast<size_t>(y) * static_cast<size_t>(width) + x]; }
};

// False with error set when the file is not a readable PNG.
bool readPng(const std::string& path, RgbImage& image, std::string& error);
