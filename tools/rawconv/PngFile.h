// PNG reading and writing for rawconv through libpng's simplified interface. Any PNG reads
// as 8-bit RGBA; pictures are written as 16-colour indexed PNGs whose palette is the VGA
// one in screen order, so an editor shows the show's colour numbers as palette entries.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct RgbaImage {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;  // 4 bytes a pixel, row-major
};

bool readPng(const std::string& path, RgbaImage& image, std::string& error);
// The same from a PNG file's bytes in memory; name is what messages call it.
bool readPngMemory(const void* data, size_t size, const std::string& name, RgbaImage& image, std::string& error);

// colours: width x height screen colours 0-15; every pixel becomes scale x scale pixels.
bool writeVgaPng(const std::string& path, int width, int height, const std::vector<uint8_t>& colours, int scale,
                 std::string& error);

// Writes 8-bit RGBA with its alpha (straight, not premultiplied).
bool writeRgbaPng(const std::string& path, const RgbaImage& image, std::string& error);
