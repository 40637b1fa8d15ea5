// PNG frames decode back to exactly the palette colour of every pixel of every cell's glyph.
#include "platform/capture/PngFrameWriter.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>

#include "CaptureFrames.h"
#include "PngRead.h"
#include "platform/capture/FramePaths.h"
#include "platform/raster/VgaFont.h"
#include "tests/support/ScratchDir.h"

namespace {

// Loads the built-in VGA font that both the writer and the pixel check use, and gives each test
// its own scratch folder.
class PngFrames : public ::testing::Test {
protected:
    void SetUp() override {
        font = builtInVgaFont();
        ASSERT_FALSE(dir.empty()) << "no scratch folder";
    }

    // Pixels that differ from the glyph bits of their cell in the cell's colours.
    int wrongPixels(const RgbImage& image, const uint16_t* cells, int scale) {
        // Each image pixel maps back to a source pixel by dividing by scale. Cell (py / 8) * 80 +
        // px / 8 supplies a glyph row py % 8 and a bit 0x80 >> (px % 8), most significant bit
        // leftmost. For example, at scale 2, x = 21 gives px 10, which is cell column 1 and bit
        // 0x20.
        int wrong = 0;
        for (int y = 0; y < image.height; ++y) {
            for (int x = 0; x < image.width; ++x) {
                const int px = x / scale;
                const int py = y / scale;
                const uint16_t cell = cells[(py / 8) * 80 + px / 8];
                const bool on = font.glyphs[cell & 0xFF][py % 8] & (0x80 >> (px % 8));
                // A lit bit takes the foreground from bits 8 to 11. An unlit bit takes all four
                // top bits as the background, so there is no blink bit.
                wrong += image.at(x, y) != kVgaRgb[on ? (cell >> 8) & 15 : cell >> 12];
            }
        }
        return wrong;
    }

    VgaFont font;
    const ScratchDir scratch{"png-test"};
    const std::string dir = scratch.path();
};

TEST_F(PngFrames, DecodeToTheCellsAtEveryScale) {
    for (const int scale : {1, 2, 3}) {
        // Starting at 1000 * scale keeps the files of each scale apart in the shared folder.
        TestFrames frames(1000 * scale, 3, 2);
        PngFrameWriter writer(dir, font, scale);
        for (const auto& f : frames.frames) ASSERT_TRUE(writer.write(f)) << writer.error();
        ASSERT_TRUE(writer.finish()) << writer.error();
        for (size_t i = 0; i < frames.frames.size(); ++i) {
            const std::string path = framePath(dir, frames.frames[i].index, "png");
            RgbImage image;
            std::string error;
            ASSERT_TRUE(readPng(path, image, error)) << error;
            EXPECT_EQ(image.width, 640 * scale);
            EXPECT_EQ(image.height, 400 * scale);
            EXPECT_EQ(wrongPixels(image, frames.frames[i].cells, scale), 0) << path;
        }
    }
}

TEST_F(PngFrames, NamedBySixDigitFrameNumbers) {
    struct Case {
        int64_t frame;
        const char* name;
    };
    const Case cases[] = {
        {0, "frame_000000.png"}, {42, "frame_000042.png"}, {8499, "frame_008499.png"}, {1234567, "frame_1234567.png"}};
    // Numbers are padded to six digits, and wider numbers keep all their digits.
    for (const auto& c : cases) EXPECT_EQ(framePath("d", c.frame, "png"), std::string("d/") + c.name);
    TestFrames frames(7, 1, 0);
    PngFrameWriter writer(dir, font, 1);
    // The file appears under its final name after write() alone, without finish().
    ASSERT_TRUE(writer.write(frames.frames[0]));
    EXPECT_TRUE(std::filesystem::exists(dir + "/frame_000007.png"));
    // Nothing half-written is left beside it.
    EXPECT_FALSE(std::filesystem::exists(dir + "/frame_000007.png.part"));
}

TEST_F(PngFrames, SmallIndexedFiles) {
    TestFrames frames(0, 1, 0);
    PngFrameWriter writer(dir, font, 1);
    ASSERT_TRUE(writer.write(frames.frames[0]));
    const std::string path = dir + "/frame_000000.png";
    std::FILE* f = std::fopen(path.c_str(), "rb");
    ASSERT_NE(f, nullptr);
    // 33 bytes cover the 8-byte signature and the whole IHDR chunk. Bytes 24 and 25 are its bit
    // depth and colour type.
    unsigned char header[33];
    ASSERT_EQ(std::fread(header, 1, sizeof header, f), sizeof header);
    std::fclose(f);
    // IHDR: bit depth 4, colour type 3 (indexed).
    EXPECT_EQ(header[24], 4);
    EXPECT_EQ(header[25], 3);
}

TEST_F(PngFrames, UnwritableFolderIsAnErrorAndLeavesNothing) {
    const std::string missing = dir + "/no/such/folder";
    TestFrames frames(0, 2, 0);
    PngFrameWriter writer(missing, font, 1);
    // The first write fails and the error names the folder.
    EXPECT_FALSE(writer.write(frames.frames[0]));
    EXPECT_NE(writer.error().find(missing), std::string::npos) << writer.error();
    // Once failed it stays failed.
    EXPECT_FALSE(writer.write(frames.frames[1]));
    EXPECT_FALSE(writer.finish());
}

TEST_F(PngFrames, FullDiskIsAnErrorAndLeavesNoFile) {
    // The device must be writable for the link to fail with "No space left".
    if (access("/dev/full", W_OK) != 0) GTEST_SKIP() << "no /dev/full";
    // The part file is a link to a device that is always full.
    const std::string path = dir + "/frame_000000.png";
    // The writer writes through the ".part" name, so this link makes the write fail. The final
    // name must not appear afterwards.
    ASSERT_EQ(symlink("/dev/full", (path + ".part").c_str()), 0);
    TestFrames frames(0, 1, 0);
    PngFrameWriter writer(dir, font, 1);
    EXPECT_FALSE(writer.write(frames.frames[0]));
    EXPECT_NE(writer.error().find("No space left"), std::string::npos) << writer.error();
    EXPECT_FALSE(std::filesystem::exists(path));
}

}  // namespace
