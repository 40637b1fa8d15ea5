// Shared pieces of the picture tests: a screen pre-filled with a marker cell (so untouched cells
// are visible), and real .raw files written into a private temporary folder.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "images/Image.h"
#include "images/RawFile.h"
#include "screen/AsciiEngine.h"
#include "tests/support/ScratchDir.h"

namespace imagetest {

// 'x' in light grey on blue: no picture operation ever writes this cell.
constexpr uint16_t kMarker = 0x1778;
constexpr int kBlock = 219;

inline uint16_t blockCell(int colour, int ch = kBlock) {
    return static_cast<uint16_t>((colour << 8) | ch);
}

// A picture colour that tells the columns apart: column c in colour c % 15 + 1 (never 0).
inline int columnColour(int, int c) {
    return c % 15 + 1;
}

inline std::vector<uint16_t> snapshotOf(const AsciiEngine& s) {
    return {s.cells, s.cells + 4000};
}

inline void writeBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr) << path;
    if (!bytes.empty()) {
        ASSERT_EQ(std::fwrite(bytes.data(), 1, bytes.size(), f), bytes.size());
    }
    std::fclose(f);
}

class ScreenTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_FALSE(dir.path().empty()) << "no scratch folder";
        screen = std::make_unique<AsciiEngine>(80, 50);
        resetScreen();
    }

    void resetScreen() {
        for (uint16_t& c : screen->cells) c = kMarker;
    }
    uint16_t cell(int row, int col) const { return screen->cells[row * 80 + col]; }

    // A picture whose console Colour at (row, col) is colour(row, col), written to a real file
    // in the file's colour order (the swap is its own inverse) and loaded back.
    std::unique_ptr<Image> picture(int width, int height, const std::function<int(int, int)>& colour) {
        std::vector<uint8_t> bytes(static_cast<size_t>(width) * height);
        for (int r = 0; r < height; ++r)
            for (int c = 0; c < width; ++c)
                bytes[static_cast<size_t>(r) * width + c] = kRawToConsole[colour(r, c) & 15];
        const std::string path = dir.file("p" + std::to_string(++pictures) + ".raw");
        writeBytes(path, bytes);
        auto image = std::make_unique<Image>(*screen, path, width, height);
        EXPECT_EQ(image->loadError, "");
        return image;
    }

    std::unique_ptr<AsciiEngine> screen;
    // Removed with everything in it when the test ends.
    ScratchDir dir{"images"};
    int pictures = 0;
};

// Colours 1-15 only, varying with both coordinates, so every pixel is drawn.
inline int solidPattern(int r, int c) {
    return (r * 7 + c * 3) % 15 + 1;
}
// Includes black pixels, so the transparent Colour matters.
inline int holedPattern(int r, int c) {
    return (r * 5 + c * 3) % 16;
}

}  // namespace imagetest
