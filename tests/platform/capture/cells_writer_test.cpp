// The cells sink: exact bytes of its three files across its write blocks, and a write error
// that surfaces as a message naming the file instead of a hang or a lost frame count.
#include "platform/capture/CellsWriter.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/ScratchDir.h"

namespace {

namespace fs = std::filesystem;

// Reads the file in binary mode, so the bytes come back unchanged for exact comparison.
std::string slurp(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

class CellsWriterTest : public ::testing::Test {
protected:
    // One folder per case: the cases run side by side as processes of their own.
    void SetUp() override { ASSERT_FALSE(dir_.empty()) << "no scratch folder"; }

    // Frame k: cell i holds k * 7 + i, bin b holds k + b / 1024.
    static RecordedFrame frameOf(int64_t k, std::vector<uint16_t>& cells, std::vector<float>& bins) {
        for (int i = 0; i < 4000; ++i) cells[i] = static_cast<uint16_t>(k * 7 + i);
        for (int b = 0; b < 512; ++b) bins[b] = static_cast<float>(k) + static_cast<float>(b) / 1024.0f;
        // Music time is 20 ms a frame. The third field, 1 for frames 0 to 2 and 100 after, becomes
        // the third column of states.tsv. Bin values k + b / 1024 are exact floats, so the exact
        // compare below is sound.
        return RecordedFrame{k, static_cast<int32_t>(20 * k), k < 3 ? 1 : 100, false, cells.data(), bins.data()};
    }

    const ScratchDir scratch_{"cells-writer"};
    const fs::path dir_ = scratch_.path();
};

TEST_F(CellsWriterTest, BytesAcrossBlocksAreLittleEndianFramesInOrder) {
    // The counts are none, one, one short of a block, exactly one block, and two blocks plus five,
    // covering both sides of each block edge.
    const int64_t frames[] = {0, 1, CellsWriter::kBlockFrames - 1, CellsWriter::kBlockFrames,
                              2 * CellsWriter::kBlockFrames + 5};
    for (const int64_t count : frames) {
        // The same folder is reused for every count. The exact size checks require each writer to
        // replace the files left by the previous one.
        SetUp();
        std::vector<uint16_t> cells(4000);
        std::vector<float> bins(512);
        {
            CellsWriter writer(dir_.string());
            for (int64_t k = 0; k < count; ++k) ASSERT_TRUE(writer.write(frameOf(k, cells, bins))) << k;
            ASSERT_TRUE(writer.finish()) << writer.error();
        }
        const std::string cellBytes = slurp(dir_ / "frames.cells");
        const std::string binBytes = slurp(dir_ / "spectrum.f32");
        const std::string states = slurp(dir_ / "states.tsv");
        // Each frame is 4000 cells of 2 bytes, which is 8000 bytes, plus 512 bins of 4 bytes,
        // which is 2048 bytes.
        ASSERT_EQ(cellBytes.size(), static_cast<size_t>(count) * 8000) << count;
        ASSERT_EQ(binBytes.size(), static_cast<size_t>(count) * 2048) << count;
        std::string expectedStates;
        for (int64_t k = 0; k < count; ++k) {
            // Rebuilds frame k into the same buffers to get the expected values.
            frameOf(k, cells, bins);
            // Samples cells 0, 997, 1994, 2991 and 3988, and reads each as a low byte followed by
            // a high byte.
            for (int i = 0; i < 4000; i += 997) {
                const size_t at = static_cast<size_t>(k) * 8000 + 2 * static_cast<size_t>(i);
                const unsigned lo = static_cast<unsigned char>(cellBytes[at]);
                const unsigned hi = static_cast<unsigned char>(cellBytes[at + 1]);
                ASSERT_EQ(lo | (hi << 8), cells[i]) << "frame " << k << " cell " << i;
            }
            for (int b = 0; b < 512; b += 101) {
                const size_t at = static_cast<size_t>(k) * 2048 + 4 * static_cast<size_t>(b);
                uint32_t bits = 0;
                for (int byte = 0; byte < 4; ++byte)
                    bits |= static_cast<uint32_t>(static_cast<unsigned char>(binBytes[at + byte])) << (8 * byte);
                float v = 0;
                std::memcpy(&v, &bits, 4);
                ASSERT_EQ(v, bins[b]) << "frame " << k << " bin " << b;
            }
            // Each states line is index, music time and the third field, tab-separated and ending
            // in a newline.
            expectedStates += std::to_string(k) + "\t" + std::to_string(20 * k) + "\t" + (k < 3 ? "1" : "100") + "\n";
        }
        EXPECT_EQ(states, expectedStates);
    }
}

TEST_F(CellsWriterTest, ANegativeMusicTimeIsWrittenWithItsSign) {
    std::vector<uint16_t> cells(4000);
    std::vector<float> bins(512);
    {
        CellsWriter writer(dir_.string());
        RecordedFrame frame = frameOf(4, cells, bins);
        frame.musicTime = -15;
        ASSERT_TRUE(writer.write(frame));
        ASSERT_TRUE(writer.finish());
    }
    EXPECT_EQ(slurp(dir_ / "states.tsv"), "4\t-15\t100\n");
}

TEST_F(CellsWriterTest, AFullDiskIsToldNamingTheFile) {
    if (!fs::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
    // The link puts a device that is always full where the cells file goes.
    fs::create_symlink("/dev/full", dir_ / "frames.cells");
    std::vector<uint16_t> cells(4000);
    std::vector<float> bins(512);
    CellsWriter writer(dir_.string());
    bool failed = false;
    // A full-disk error may only surface when a block is flushed, so the loop writes up to four
    // blocks and then tries finish.
    for (int64_t k = 0; k < 4 * CellsWriter::kBlockFrames && !failed; ++k)
        failed = !writer.write(frameOf(k, cells, bins));
    if (!failed) failed = !writer.finish();
    EXPECT_TRUE(failed);
    // The message must name the file and carry the system's error text.
    EXPECT_NE(writer.error().find("frames.cells: No space left on device"), std::string::npos) << writer.error();
    EXPECT_FALSE(writer.finish()) << "a finished writer stays failed";
}

}  // namespace
