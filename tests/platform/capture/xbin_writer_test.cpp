// XBin stills: header, palette, font and cells as written, and as a viewer draws them.
#include "platform/capture/XbinWriter.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>

#include "CaptureFrames.h"
#include "PngRead.h"
#include "cells/VgaPalette.h"
#include "platform/capture/FramePaths.h"
#include "platform/capture/PngFrameWriter.h"
#include "platform/raster/CellRaster.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/ScratchDir.h"

namespace {

// A parsed XBin file. palette and font stay empty when their flag bit is clear.
struct XbinFile {
    int width = 0, height = 0, fontHeight = 0, flags = 0;
    std::vector<uint8_t> palette, font, cells;
};

// Accepts only bytes that start with the 5-byte signature and hold the 11-byte header. Width and
// height are 16-bit little-endian at 5 and 7. Font height and flags are single bytes at 9 and 10.
bool parseXbin(const std::string& bytes, XbinFile& x) {
    if (bytes.size() < 11 || bytes.compare(0, 5, std::string("XBIN\x1A", 5)) != 0) return false;
    auto u8 = [&](size_t i) { return static_cast<uint8_t>(bytes[i]); };
    x.width = u8(5) | (u8(6) << 8);
    x.height = u8(7) | (u8(8) << 8);
    x.fontHeight = u8(9);
    x.flags = u8(10);
    size_t pos = 11;
    // Copies the next n bytes and advances pos, or returns false when fewer than n are left.
    auto take = [&](size_t n, std::vector<uint8_t>& out) {
        if (pos + n > bytes.size()) return false;
        out.assign(bytes.begin() + static_cast<long>(pos), bytes.begin() + static_cast<long>(pos + n));
        pos += n;
        return true;
    };
    // Bit 1 adds a 48-byte palette and then bit 2 a font of 256 glyphs of fontHeight rows, both
    // before the cells.
    if ((x.flags & 1) && !take(48, x.palette)) return false;
    if ((x.flags & 2) && !take(256u * static_cast<size_t>(x.fontHeight), x.font)) return false;
    // Two bytes per cell, and the file must end right after them, so trailing bytes also fail.
    return take(static_cast<size_t>(x.width) * static_cast<size_t>(x.height) * 2, x.cells) && pos == bytes.size();
}

class XbinFrames : public ::testing::Test {
protected:
    void SetUp() override {
        // The writer and the expected font bytes use this same copy of the built-in font.
        font = builtInVgaFont();
        ASSERT_FALSE(dir.empty()) << "no scratch folder";
    }
    VgaFont font;
    // scratch must stay declared before dir, which is read from it during construction.
    const ScratchDir scratch{"xb-test"};
    const std::string dir = scratch.path();
};

TEST_F(XbinFrames, HeaderPaletteFontAndCells) {
    TestFrames frames(300, 3, 1);
    XbinWriter writer(dir, font);
    for (const auto& f : frames.frames) ASSERT_TRUE(writer.write(f)) << writer.error();
    ASSERT_TRUE(writer.finish());
    for (const auto& f : frames.frames) {
        const std::string bytes = readWholeFile(framePath(dir, f.index, "xb"));
        // 11 header bytes, 48 palette bytes, 256*8 = 2048 font bytes and 80*50*2 = 8000 cell bytes
        // make 10107.
        EXPECT_EQ(bytes.size(), 10107u);
        XbinFile x;
        ASSERT_TRUE(parseXbin(bytes, x));
        EXPECT_EQ(x.width, 80);
        EXPECT_EQ(x.height, 50);
        EXPECT_EQ(x.fontHeight, 8);
        // Palette and font present, not compressed, bright backgrounds, 256 glyphs.
        EXPECT_EQ(x.flags, 0x0B);
        const uint8_t palette[48] = {0,  0,  0,  0,  0,  42, 0,  42, 0,  0,  42, 42, 42, 0,  0,  42,
                                     0,  42, 42, 21, 0,  42, 42, 42, 21, 21, 21, 21, 21, 63, 21, 63,
                                     21, 21, 63, 63, 63, 21, 21, 63, 21, 63, 63, 63, 21, 63, 63, 63};
        EXPECT_EQ(std::memcmp(x.palette.data(), palette, 48), 0);
        EXPECT_EQ(std::memcmp(x.font.data(), font.glyphs, 2048), 0);
        for (int i = 0; i < 4000; ++i) {
            // Cells are read back low byte first and must equal the frame's 16-bit cell.
            const uint16_t cell = static_cast<uint16_t>(x.cells[2u * i] | (x.cells[2u * i + 1] << 8));
            ASSERT_EQ(cell, f.cells[i]) << "cell " << i << " of frame " << f.index;
        }
    }
}

TEST_F(XbinFrames, ViewerDrawsThemLikeOurPictures) {
    // command -v run through sh gives a nonzero status when ansilove is not on the path.
    if (runToEnd({"sh", "-c", "command -v ansilove"}, {}, 10000) != 0) GTEST_SKIP() << "ansilove is not installed";
    TestFrames frames(0, 2, 0);
    XbinWriter writer(dir, font);
    for (const auto& f : frames.frames) {
        ASSERT_TRUE(writer.write(f));
        const std::string xb = framePath(dir, f.index, "xb");
        const std::string png = xb + ".png";
        std::string output;
        ASSERT_EQ(runToEnd({"ansilove", "-o", png, xb}, {}, 30000, &output), 0) << output;
        RgbImage drawn;
        std::string error;
        ASSERT_TRUE(readPng(png, drawn, error)) << error;
        // 80 columns and 50 rows of 8x8 glyphs make 640x400.
        ASSERT_EQ(drawn.width, 640);
        ASSERT_EQ(drawn.height, 400);
        std::vector<uint32_t> ours(640 * 400);
        rasterizeCells(f.cells, font, vgaArgbPalette(), ours.data(), 640, 1);
        int differing = 0;
        for (int i = 0; i < 640 * 400; ++i)
            differing += drawn.pixels[static_cast<size_t>(i)] != (ours[static_cast<size_t>(i)] & 0xFFFFFF);
        EXPECT_EQ(differing, 0) << xb;
    }
}

TEST_F(XbinFrames, UnwritableFolderIsAnError) {
    TestFrames frames(0, 1, 0);
    // The folder under dir does not exist, so the first write cannot create its file.
    XbinWriter writer(dir + "/missing", font);
    EXPECT_FALSE(writer.write(frames.frames[0]));
    EXPECT_NE(writer.error().find("frame_000000.xb"), std::string::npos) << writer.error();
    // Once a write has failed, finish reports failure too.
    EXPECT_FALSE(writer.finish());
}

}  // namespace
