// The program writing every capture format of the same frames: the pictures, stills, terminal
// recording and video must all agree with the raw cells it writes beside them. And the ways a
// video recording can go wrong or be cut short.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <sstream>
#include <thread>

#include "CastFile.h"
#include "PngRead.h"
#include "cells/CellLook.h"
#include "platform/capture/FramePaths.h"
#include "platform/raster/VgaFont.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/ModelLooks.h"
#include "tests/support/ScratchDir.h"
#include "tests/support/TerminalModel.h"

#ifndef SALSPURA_PROGRAM
// The program under test, unless the build names another.
#define SALSPURA_PROGRAM "salspura"
#endif

namespace {

// Expected RGB for each colour number 0 to 15.
constexpr uint32_t kVga[16] = {0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
                               0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF};

// One recording read back: the cells of every frame and, from states.tsv, each frame's index and
// state.
struct Recording {
    std::vector<std::vector<uint16_t>> cells;
    std::vector<int64_t> index;
    std::vector<int> state;
};

// frames.cells holds 8000 bytes a frame, 4000 cells of two bytes with the low byte first; integer
// division drops an incomplete last frame. states.tsv is read as whitespace-separated triples of
// index, music time and state. The music time is dropped, and reading stops at the first entry
// that does not parse.
Recording readRecording(const std::string& dir) {
    Recording r;
    const std::string bytes = readWholeFile(dir + "/frames.cells");
    const size_t frames = bytes.size() / 8000;
    for (size_t f = 0; f < frames; ++f) {
        std::vector<uint16_t> cells(4000);
        for (size_t i = 0; i < 4000; ++i)
            cells[i] = static_cast<uint16_t>(static_cast<uint8_t>(bytes[f * 8000 + 2 * i]) |
                                             (static_cast<uint8_t>(bytes[f * 8000 + 2 * i + 1]) << 8));
        r.cells.push_back(cells);
    }
    std::istringstream states(readWholeFile(dir + "/states.tsv"));
    int64_t k = 0;
    int32_t musicTime = 0;
    int state = 0;
    while (states >> k >> musicTime >> state) {
        r.index.push_back(k);
        r.state.push_back(state);
    }
    return r;
}

// -count_frames makes ffprobe decode the streams to count frames. The entries come back one
// key=value per line, which the tests search.
std::string probe(const std::string& file) {
    std::string output;
    runToEnd({"ffprobe", "-v", "error", "-count_frames", "-show_entries",
              "stream=codec_type,codec_name,width,height,r_frame_rate,nb_read_frames", "-of", "default=nw=1", file},
             {}, 120000, &output);
    return output;
}

// command -v exits 0 only when the shell finds the tool.
bool haveTool(const char* name) {
    return runToEnd({"sh", "-c", std::string("command -v ") + name}, {}, 10000) == 0;
}

class Capture : public ::testing::Test {
protected:
    // Each test gets a new scratch folder; without one nothing can be written.
    void SetUp() override { ASSERT_FALSE(scratch.path().empty()) << "no scratch folder"; }

    // Runs the program to record frames (a first:end range) in the given formats into dir, for at
    // most ten minutes. Returns its exit status, with its output in output.
    int record(const std::string& frames, const std::string& formats, const std::vector<std::string>& env,
               std::string& output) {
        return runToEnd(
            {SALSPURA_PROGRAM, "--record", dir, "--frames", frames, "--format", formats, "--data", SALSPURA_DATA_DIR},
            env, 600000, &output);
    }

    const ScratchDir scratch{"capture-e2e"};
    // The recording folder, which the program makes itself.
    const std::string dir = scratch.file("recording");
};

TEST_F(Capture, EveryFormatShowsTheCellsItRecorded) {
    const bool video = haveTool("ffmpeg") && haveTool("ffprobe");
    std::string output;
    // Frames across a scene change (state 400 to 450 at frame 2580).
    ASSERT_EQ(record("2560:2600", video ? "cells,png,xb,cast,mp4" : "cells,png,xb,cast", {}, output), 0) << output;
    // The range 2560:2600 yields 40 frames, so the end of the range is not recorded.
    const Recording rec = readRecording(dir);
    ASSERT_EQ(rec.cells.size(), 40u);
    ASSERT_EQ(rec.index.size(), 40u);
    const VgaFont& font = builtInVgaFont();
    std::string error;

    for (size_t f = 0; f < rec.cells.size(); ++f) {
        const uint16_t* cells = rec.cells[f].data();
        RgbImage image;
        ASSERT_TRUE(readPng(framePath(dir, rec.index[f], "png"), image, error)) << error;
        ASSERT_EQ(image.width, 640);
        ASSERT_EQ(image.height, 400);
        int wrong = 0;
        // The picture has 8 pixels per cell each way, 640 by 400 for 80 by 50 cells. Pixel (x, y)
        // tests bit 0x80 >> (x % 8) of glyph row y % 8, so x = 13 uses mask 0x04. A set bit takes
        // the foreground from cell bits 8 to 11, a clear one the background from bits 12 to 15.
        for (int y = 0; y < 400; ++y) {
            for (int x = 0; x < 640; ++x) {
                const uint16_t cell = cells[(y / 8) * 80 + x / 8];
                const bool on = font.glyphs[cell & 0xFF][y % 8] & (0x80 >> (x % 8));
                wrong += image.at(x, y) != kVga[on ? (cell >> 8) & 15 : cell >> 12];
            }
        }
        EXPECT_EQ(wrong, 0) << "png of frame " << rec.index[f];

        const std::string xb = readWholeFile(framePath(dir, rec.index[f], "xb"));
        // Each xb file is 10107 bytes. The last 8000 are the frame's cells in the same two-byte
        // order as frames.cells, after 2107 leading bytes.
        ASSERT_EQ(xb.size(), 10107u);
        int differing = 0;
        for (int i = 0; i < 4000; ++i) {
            const auto lo = static_cast<uint8_t>(xb[2107 + 2 * i]);
            const auto hi = static_cast<uint8_t>(xb[2107 + 2 * i + 1]);
            differing += static_cast<uint16_t>(lo | (hi << 8)) != cells[i];
        }
        EXPECT_EQ(differing, 0) << "xb of frame " << rec.index[f];
    }

    CastFile cast;
    ASSERT_TRUE(readCast(readWholeFile(dir + "/show.cast"), cast, error)) << error;
    TerminalModel model(80, 50);
    size_t next = 0;
    std::vector<std::string> markers;
    // Replays the cast against the recorded frames. Frame f sits 20 ms per frame after the first,
    // and events up to that time are applied: o events are fed to the terminal model and m markers
    // are collected. Then every cell's look is compared.
    for (size_t f = 0; f < rec.cells.size(); ++f) {
        const int64_t ms = (rec.index[f] - rec.index[0]) * 20;
        for (; next < cast.events.size() && cast.events[next].ms <= ms; ++next) {
            if (cast.events[next].code == "o") model.feed(cast.events[next].data);
            if (cast.events[next].code == "m") markers.push_back(cast.events[next].data);
        }
        int differing = 0;
        for (int row = 0; row < 50; ++row)
            for (int col = 0; col < 80; ++col)
                differing += lookInModel(model, row, col, false) !=
                             lookOfCell(rec.cells[f][static_cast<size_t>(row * 80 + col)]);
        EXPECT_EQ(differing, 0) << "cast at frame " << rec.index[f];
    }
    // One marker per scene in the range: the one at its start and the one from the change.
    EXPECT_EQ(markers, (std::vector<std::string>{"400 dancers", "450 horns"}));
    EXPECT_TRUE(model.errors.empty());

    // ffprobe must see 50 frames a second, all 40 frames, an audio stream and a 1280 by 800
    // picture.
    if (video) {
        const std::string info = probe(dir + "/show.mp4");
        EXPECT_NE(info.find("r_frame_rate=50/1"), std::string::npos) << info;
        EXPECT_NE(info.find("nb_read_frames=40"), std::string::npos) << info;
        EXPECT_NE(info.find("codec_type=audio"), std::string::npos) << info;
        EXPECT_NE(info.find("width=1280\nheight=800"), std::string::npos) << info;
    }
}

// The whole show is 8500 frames of 8000 bytes, and frame k is replayed up to k * 20 ms. Only the
// first five bad frames are reported, and every cast event must have been used by the end.
TEST_F(Capture, WholeShowCastReplaysFrameByFrame) {
    std::string output;
    ASSERT_EQ(record("0:8500", "cells,cast", {}, output), 0) << output;
    const std::string bytes = readWholeFile(dir + "/frames.cells");
    ASSERT_EQ(bytes.size(), 8500u * 8000u);
    CastFile cast;
    std::string error;
    ASSERT_TRUE(readCast(readWholeFile(dir + "/show.cast"), cast, error)) << error;
    TerminalModel model(80, 50);
    size_t next = 0;
    int badFrames = 0;
    for (int64_t k = 0; k < 8500; ++k) {
        for (; next < cast.events.size() && cast.events[next].ms <= k * 20; ++next)
            if (cast.events[next].code == "o") model.feed(cast.events[next].data);
        const auto* cells = reinterpret_cast<const uint8_t*>(bytes.data()) + k * 8000;
        int differing = 0;
        for (int i = 0; i < 4000; ++i) {
            const auto cell = static_cast<uint16_t>(cells[2 * i] | (cells[2 * i + 1] << 8));
            differing += lookInModel(model, i / 80, i % 80, false) != lookOfCell(cell);
        }
        if (differing != 0 && ++badFrames <= 5) ADD_FAILURE() << differing << " cells differ in frame " << k;
    }
    EXPECT_EQ(badFrames, 0);
    EXPECT_EQ(next, cast.events.size());
    EXPECT_TRUE(model.errors.empty());
}

// Recording the same frames twice must give files equal byte for byte. The first run is moved
// aside so the second can make dir again.
TEST_F(Capture, SameOptionsSameFiles) {
    std::string output;
    ASSERT_EQ(record("100:110", "png,xb,cast", {}, output), 0) << output;
    const std::string first = scratch.file("first");
    std::filesystem::rename(dir, first);
    ASSERT_EQ(record("100:110", "png,xb,cast", {}, output), 0) << output;
    for (const auto& entry : std::filesystem::directory_iterator(first)) {
        const std::string name = entry.path().filename();
        EXPECT_EQ(readWholeFile(entry.path()), readWholeFile(dir + "/" + name)) << name;
    }
}

// --scale 3 gives 3 * 640 by 3 * 400 = 1920 by 1200.
TEST_F(Capture, ScaledPictures) {
    std::string output;
    ASSERT_EQ(runToEnd({SALSPURA_PROGRAM, "--record", dir, "--frames", "1000:1001", "--format", "png", "--scale", "3",
                        "--data", SALSPURA_DATA_DIR},
                       {}, 600000, &output),
              0)
        << output;
    RgbImage image;
    std::string error;
    ASSERT_TRUE(readPng(dir + "/frame_001000.png", image, error)) << error;
    EXPECT_EQ(image.width, 1920);
    EXPECT_EQ(image.height, 1200);
}

// With PATH pointing nowhere, ffmpeg cannot be found. The run must give exit status 1, a message
// naming ffmpeg, and no show.mp4.
TEST_F(Capture, VideoWithoutFfmpegIsAClearError) {
    std::string output;
    EXPECT_EQ(record("0:10", "cells,mp4", {"PATH=/nonexistent"}, output), 1);
    EXPECT_NE(output.find("ffmpeg"), std::string::npos) << output;
    EXPECT_FALSE(std::filesystem::exists(dir + "/show.mp4"));
}

// The ffmpeg first on PATH is a shell script that writes half into its last argument, the output
// file, prints a failure and exits 1. The program must pass on the message, exit 1 and leave no
// show.mp4.
TEST_F(Capture, FailingFfmpegIsAnErrorNotAHalfFile) {
    const std::string bin = scratch.file("bin");
    std::filesystem::create_directories(bin);
    {
        std::FILE* f = std::fopen((bin + "/ffmpeg").c_str(), "w");
        std::fprintf(f,
                     "#!/bin/sh\nfor last; do :; done\necho half > \"$last\"\necho 'Conversion failed!' >&2\nexit 1\n");
        std::fclose(f);
        // Made executable so the shell can run it through PATH.
        chmod((bin + "/ffmpeg").c_str(), 0755);
    }
    std::string output;
    EXPECT_EQ(record("0:100", "mp4", {"PATH=" + bin}, output), 1);
    EXPECT_NE(output.find("Conversion failed!"), std::string::npos) << output;
    EXPECT_FALSE(std::filesystem::exists(dir + "/show.mp4"));
}

// A long recording is started in the background. It is sent SIGINT once the partial folder holds
// 200 frames, or after 600 polls 50 ms apart. Exit status 130 is 128 plus SIGINT's 2. The test
// expects the finished recording in dir, with as many video frames as states.tsv has rows.
TEST_F(Capture, InterruptedVideoKeepsEveryWrittenFrame) {
    if (!haveTool("ffmpeg") || !haveTool("ffprobe")) GTEST_SKIP() << "ffmpeg is not installed";
    // Made beforehand because the child's standard output and error files go inside it.
    std::filesystem::create_directories(dir);
    ChildProcess run;
    ASSERT_TRUE(run.start(
        {SALSPURA_PROGRAM, "--record", dir, "--frames", "0:8500", "--format", "cells,mp4", "--data", SALSPURA_DATA_DIR},
        {}, dir + "/out", dir + "/err"));
    // Let it write a few seconds of video, then Ctrl+C.
    for (int i = 0; i < 600 && readWholeFile(dir + "/.recording.partial/frames.cells").size() < 200u * 8000u; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    run.signal(SIGINT);
    ASSERT_TRUE(run.waitEnd(120000));
    EXPECT_EQ(run.exitStatus, 130) << readWholeFile(dir + "/err");
    const Recording rec = readRecording(dir);
    ASSERT_GT(rec.index.size(), 10u);
    const std::string info = probe(dir + "/show.mp4");
    EXPECT_NE(info.find("nb_read_frames=" + std::to_string(rec.index.size()) + "\n"), std::string::npos)
        << info << " for " << rec.index.size() << " frames";
    EXPECT_NE(info.find("codec_type=audio"), std::string::npos) << info;
}

}  // namespace
