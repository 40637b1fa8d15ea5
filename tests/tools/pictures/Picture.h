// A generated picture read back for testing: its size and its pixels as screen colours
// (the file's red/blue order undone by hand here, independently of the generator).
#pragma once

#include <cstdint>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

struct Picture {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> pixels;  // screen colours

    uint8_t at(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
    bool ink(int x, int y) const { return at(x, y) != 0; }
    std::set<int> colours() const { return std::set<int>(pixels.begin(), pixels.end()); }
    double inkShare() const {
        size_t n = 0;
        for (uint8_t p : pixels) {
            n += p != 0 ? 1 : 0;
        }
        return static_cast<double>(n) / pixels.size();
    }
};

// File byte to screen colour, as the show's loader maps it.
inline uint8_t fileToScreen(uint8_t b) {
    static const uint8_t kTable[16] = {0, 4, 2, 6, 1, 5, 3, 7, 8, 12, 10, 14, 9, 13, 11, 15};
    return b < 16 ? kTable[b] : b;
}

inline Picture readPicture(const std::string& path, int width, int height) {
    std::ifstream in(path, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    Picture picture;
    picture.width = width;
    picture.height = height;
    for (char c : bytes) {
        picture.pixels.push_back(fileToScreen(static_cast<uint8_t>(c)));
    }
    picture.pixels.resize(static_cast<size_t>(width) * height, 0);
    return picture;
}

inline std::string dataFile(const std::string& name) {
    return std::string(SALSPURA_DATA_DIR) + "/" + name;
}
