// The asciicast recording: its header, its timing and markers, and a replay through a model
// terminal that must show exactly the recorded frames after each frame's events.
#include "platform/capture/CastWriter.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "CaptureFrames.h"
#include "CastFile.h"
#include "cells/CellLook.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/ModelLooks.h"
#include "tests/support/ScratchDir.h"
#include "tests/support/TerminalModel.h"

namespace {

// Each test gets its own scratch folder. record() runs every frame through a fresh CastWriter,
// finishes it and returns the bytes left at show.cast in that folder.
class CastFrames : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_FALSE(dir.empty()) << "no scratch folder"; }

    // Write and finish failures are EXPECTs rather than ASSERTs, so the file is still read back
    // and the test reports what was written.
    std::string record(const TestFrames& frames) {
        CastWriter writer(dir);
        for (const auto& f : frames.frames) EXPECT_TRUE(writer.write(f)) << writer.error();
        EXPECT_TRUE(writer.finish()) << writer.error();
        return readWholeFile(dir + "/show.cast");
    }

    // scratch is declared before dir, so it is built first and dir can take its path during member
    // initialisation.
    const ScratchDir scratch{"cast-test"};
    const std::string dir = scratch.path();
};

// Cells of the model that do not look like the frame's cells.
int differingCells(const TerminalModel& model, const uint16_t* cells) {
    int differing = 0;
    for (int row = 0; row < 50; ++row)
        for (int col = 0; col < 80; ++col)
            differing += lookInModel(model, row, col, false) != lookOfCell(cells[row * 80 + col]);
    return differing;
}

// One frame is enough for a header. It must equal headerLine(), carry version 2 and the 80 by 50
// size, and carry no timestamp, so the same frames always give the same header.
TEST_F(CastFrames, HeaderHasTheSizeAndTheVgaPaletteInAnsiOrder) {
    TestFrames frames(0, 1, 0);
    CastFile cast;
    std::string error;
    ASSERT_TRUE(readCast(record(frames), cast, error)) << error;
    EXPECT_EQ(cast.header, CastWriter::headerLine());
    EXPECT_NE(cast.header.find("\"version\": 2"), std::string::npos);
    EXPECT_NE(cast.header.find("\"width\": 80"), std::string::npos);
    EXPECT_NE(cast.header.find("\"height\": 50"), std::string::npos);
    EXPECT_EQ(cast.header.find("timestamp"), std::string::npos);
    // ANSI order: black, red, green, yellow (VGA brown), blue, magenta, cyan, white, then bright.
    EXPECT_NE(cast.header.find("\"palette\": \"#000000:#aa0000:#00aa00:#aa5500:#0000aa:#aa00aa:#00aaaa:#aaaaaa:"
                               "#555555:#ff5555:#55ff55:#ffff55:#5555ff:#ff55ff:#55ffff:#ffffff\""),
              std::string::npos)
        << cast.header;
}

// The cases vary the first frame index, the frame count and the third TestFrames argument. Each
// recording is read back and replayed into a fresh model frame by frame.
TEST_F(CastFrames, ReplaysToExactlyTheRecordedFrames) {
    struct Case {
        int64_t first;
        int count;
        int changeEvery;
    };
    const Case cases[] = {{0, 12, 5}, {2500, 9, 0}, {7, 30, 1}};
    for (const auto& c : cases) {
        TestFrames frames(c.first, c.count, c.changeEvery);
        CastFile cast;
        std::string error;
        ASSERT_TRUE(readCast(record(frames), cast, error)) << error;
        TerminalModel model(80, 50);
        size_t next = 0;
        int64_t lastMs = -1;
        for (const auto& f : frames.frames) {
            // Times count from the first written frame, 20 ms a frame. For example, with first
            // 2500, frame 2503 is at (2503 - 2500) * 20 = 60 ms.
            const int64_t ms = (f.index - c.first) * 20;
            bool marked = false;
            // Consumes every event up to this frame's time. The equality assert below then
            // requires each event to sit exactly on a frame time.
            for (; next < cast.events.size() && cast.events[next].ms <= ms; ++next) {
                const CastEvent& e = cast.events[next];
                ASSERT_GE(e.ms, lastMs) << "events out of order";
                lastMs = e.ms;
                ASSERT_EQ(e.ms, ms) << "an event between frames";
                // "o" events are terminal output fed to the model. Any other event must be an "m"
                // marker with the default label "state N".
                if (e.code == "o") {
                    model.feed(e.data);
                } else {
                    ASSERT_EQ(e.code, "m");
                    EXPECT_EQ(e.data, "state " + std::to_string(f.state));
                    marked = true;
                }
            }
            // A marker appears at a frame exactly when that frame changed state.
            EXPECT_EQ(marked, f.stateChanged) << "frame " << f.index;
            EXPECT_EQ(differingCells(model, f.cells), 0) << "frame " << f.index;
        }
        // Every event was consumed, so nothing is timed after the last frame.
        EXPECT_EQ(next, cast.events.size()) << "events after the last frame";
        EXPECT_TRUE(model.errors.empty()) << model.errors.front();
        EXPECT_EQ(model.controlBytes, 0);
        EXPECT_FALSE(model.cursorVisible);
        EXPECT_FALSE(model.autowrap);
    }
}

// Only frames whose cells change produce output. The repeated fourth frame, at 60 ms, produces
// none.
TEST_F(CastFrames, UnchangedFramesSendNothing) {
    TestFrames frames(0, 4, 0);
    // Frame 3 repeats frame 2.
    CastFile cast;
    std::string error;
    ASSERT_TRUE(readCast(record(frames), cast, error)) << error;
    std::vector<int64_t> outputTimes;
    for (const auto& e : cast.events)
        if (e.code == "o") outputTimes.push_back(e.ms);
    EXPECT_EQ(outputTimes, (std::vector<int64_t>{0, 20, 40}));
}

// Two recordings of the same frames must be byte for byte equal. The non-empty check stops two
// empty files from passing.
TEST_F(CastFrames, SameFramesSameFile) {
    TestFrames frames(100, 10, 3);
    const std::string first = record(frames);
    const std::string second = record(frames);
    EXPECT_FALSE(first.empty());
    EXPECT_EQ(first, second);
}

// Times are written in seconds with three decimals, derived from whole 20 ms frames.
TEST_F(CastFrames, TimesAreWholeFrames) {
    TestFrames frames(5, 60, 0);
    const std::string text = record(frames);
    // Frame 5 + 57 is 57 * 20 ms after the first: 1.140 seconds, written exactly.
    EXPECT_NE(text.find("\n[1.140, \"o\", "), std::string::npos);
    // At time 0 the marker comes before the first output.
    EXPECT_NE(text.find("\n[0.000, \"m\", \"state 0\"]\n[0.000, \"o\", "), std::string::npos);
}

TEST_F(CastFrames, MarkersUseTheLabelsGiven) {
    TestFrames frames(5, 3, 0);
    {
        // The labeller turns each state into the marker text, so no default "state " label may
        // appear anywhere.
        CastWriter writer(dir, [](int32_t state) { return std::to_string(state) + " named"; });
        for (const auto& f : frames.frames) EXPECT_TRUE(writer.write(f)) << writer.error();
        EXPECT_TRUE(writer.finish()) << writer.error();
    }
    // The writer has gone out of scope in the block above before the file is read.
    const std::string text = readWholeFile(dir + "/show.cast");
    EXPECT_NE(text.find("\n[0.000, \"m\", \"0 named\"]\n"), std::string::npos) << text.substr(0, 400);
    EXPECT_EQ(text.find("\"state "), std::string::npos);
}

// The constructor already reports the failure, naming show.cast, before any frame is written.
// Write and finish then fail too.
TEST_F(CastFrames, UnwritableFolderIsAnError) {
    CastWriter writer(dir + "/missing");
    EXPECT_NE(writer.error().find("show.cast"), std::string::npos) << writer.error();
    TestFrames frames(0, 1, 0);
    EXPECT_FALSE(writer.write(frames.frames[0]));
    EXPECT_FALSE(writer.finish());
}

}  // namespace
