// The video through a real ffmpeg: frame rate, frame count, size, what the frames show, the
// music from the right point, and failures that leave no file behind.
#include "platform/capture/Mp4Writer.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <sys/stat.h>
#include <cmath>
#include <filesystem>

#include "CaptureFrames.h"
#include "platform/raster/VgaFont.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/ScratchDir.h"

namespace {

// Frame i: full blocks, column c in colour (c + i) % 16, so every frame is told by its colours.
std::vector<uint16_t> stripes(int i) {
    std::vector<uint16_t> cells(4000);
    for (int r = 0; r < 50; ++r)
        for (int c = 0; c < 80; ++c)
            cells[static_cast<size_t>(r * 80 + c)] = static_cast<uint16_t>(219 | (((c / 5 + i) % 16) << 8));
    return cells;
}

bool near(uint32_t a, uint32_t b, int tolerance) {
    for (int shift : {0, 8, 16}) {
        const int d = static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF);
        if (std::abs(d) > tolerance) return false;
    }
    return true;
}

class Mp4Frames : public ::testing::Test {
protected:
    void SetUp() override {
        if (runToEnd({"sh", "-c", "command -v ffmpeg && command -v ffprobe"}, {}, 10000) != 0)
            GTEST_SKIP() << "ffmpeg is not installed";
        font = builtInVgaFont();
        ASSERT_FALSE(dir.empty()) << "no scratch folder";
        // Two seconds of music: 440 Hz, then 880 Hz.
        music = dir + "/music.mp3";
        std::string output;
        ASSERT_EQ(runToEnd({"ffmpeg", "-loglevel", "error", "-f", "lavfi", "-i", "sine=frequency=440:duration=1", "-f",
                            "lavfi", "-i", "sine=frequency=880:duration=1", "-filter_complex",
                            "[0:a][1:a]concat=n=2:v=0:a=1", "-ac", "2", "-ar", "44100", music},
                           {}, 60000, &output),
                  0)
            << output;
    }
    // Records count stripe frames starting at frame first (music time 20 * first).
    bool record(int64_t first, int count, const std::string& program, std::string& error) {
        Mp4Writer writer(dir, music, font, kDefaultMp4Quality, program);
        std::vector<float> spectrum(512, 0.0f);
        for (int i = 0; i < count; ++i) {
            const auto cells = stripes(i);
            const int64_t index = first + i;
            const RecordedFrame frame{index,          static_cast<int32_t>(20 * index), 0, i == 0, cells.data(),
                                      spectrum.data()};
            if (!writer.write(frame)) {
                error = writer.error();
                writer.finish();
                return false;
            }
        }
        const bool ok = writer.finish();
        error = writer.error();
        return ok;
    }

    std::string probe(const std::string& entries) {
        std::string output;
        runToEnd({"ffprobe", "-v", "error", "-count_frames", "-show_entries", entries, "-of", "default=nw=1",
                  dir + "/show.mp4"},
                 {}, 60000, &output);
        return output;
    }

    // When the music's 440 Hz tone gives way to 880 Hz, in ms of the video's sound: the first
    // place where four half-periods in a row are short, or -1.
    double toneChangeMs() {
        const std::string raw = dir + "/sound.raw";
        runToEnd({"ffmpeg", "-loglevel", "error", "-y", "-i", dir + "/show.mp4", "-ac", "1", "-ar", "44100", "-f",
                  "s16le", raw},
                 {}, 60000);
        const std::string bytes = readWholeFile(raw);
        std::vector<size_t> crossings;
        int16_t previous = 0;
        for (size_t i = 0; i + 1 < bytes.size(); i += 2) {
            const auto s =
                static_cast<int16_t>(static_cast<uint8_t>(bytes[i]) | (static_cast<uint8_t>(bytes[i + 1]) << 8));
            if (s != 0 && previous != 0 && (previous < 0) != (s < 0)) crossings.push_back(i / 2);
            if (s != 0) previous = s;
        }
        // Half a period: 50 samples at 440 Hz, 25 at 880 Hz.
        for (size_t c = 0; c + 4 < crossings.size(); ++c) {
            bool short4 = true;
            for (size_t k = 0; k < 4; ++k) short4 = short4 && crossings[c + k + 1] - crossings[c + k] < 37;
            if (short4) return static_cast<double>(crossings[c]) / 44.1;
        }
        return -1.0;
    }

    VgaFont font;
    const ScratchDir scratch{"mp4-test"};
    const std::string dir = scratch.path();
    std::string music;
};

TEST_F(Mp4Frames, FiftyFramesASecondEveryFrameAndTheMusic) {
    std::string error;
    ASSERT_TRUE(record(0, 60, "ffmpeg", error)) << error;
    const std::string video = probe("stream=codec_type,codec_name,width,height,r_frame_rate,pix_fmt,nb_read_frames");
    EXPECT_NE(video.find("codec_name=h264"), std::string::npos) << video;
    EXPECT_NE(video.find("width=1280\nheight=800"), std::string::npos) << video;
    EXPECT_NE(video.find("pix_fmt=yuv420p"), std::string::npos) << video;
    EXPECT_NE(video.find("r_frame_rate=50/1"), std::string::npos) << video;
    EXPECT_NE(video.find("nb_read_frames=60"), std::string::npos) << video;
    EXPECT_NE(video.find("codec_type=audio"), std::string::npos) << video;
    EXPECT_NE(video.find("codec_name=aac"), std::string::npos) << video;
    // The music's second tone starts one second in, as in the music file.
    EXPECT_NEAR(toneChangeMs(), 1000.0, 10.0);
}

TEST_F(Mp4Frames, FramesShowTheirCells) {
    std::string error;
    ASSERT_TRUE(record(0, 20, "ffmpeg", error)) << error;
    for (const int n : {0, 7, 19}) {
        const std::string raw = dir + "/frame.rgb";
        std::string output;
        ASSERT_EQ(runToEnd({"ffmpeg", "-loglevel", "error", "-y", "-i", dir + "/show.mp4", "-vf",
                            "select=eq(n\\," + std::to_string(n) + ")", "-frames:v", "1", "-f", "rawvideo", "-pix_fmt",
                            "rgb24", raw},
                           {}, 60000, &output),
                  0)
            << output;
        const std::string bytes = readWholeFile(raw);
        ASSERT_EQ(bytes.size(), 1280u * 800u * 3u);
        // The middle of each stripe, away from its edges.
        for (int stripe = 0; stripe < 16; ++stripe) {
            const int x = stripe * 80 + 40;
            const size_t at = (static_cast<size_t>(400) * 1280 + x) * 3;
            const uint32_t rgb = (static_cast<uint32_t>(static_cast<uint8_t>(bytes[at])) << 16) |
                                 (static_cast<uint32_t>(static_cast<uint8_t>(bytes[at + 1])) << 8) |
                                 static_cast<uint8_t>(bytes[at + 2]);
            EXPECT_TRUE(near(rgb, kVgaRgb[(stripe + n) % 16], 8))
                << "frame " << n << " stripe " << stripe << ": " << std::hex << rgb;
        }
    }
}

TEST_F(Mp4Frames, MusicStartsAtTheFirstWrittenFrame) {
    std::string error;
    // Frame 45 is 0.9 seconds into the music: the second tone comes 0.1 seconds into the video.
    ASSERT_TRUE(record(45, 30, "ffmpeg", error)) << error;
    EXPECT_NEAR(toneChangeMs(), 100.0, 10.0);
}

TEST_F(Mp4Frames, FramesOutlastingTheMusicKeepTheirLength) {
    std::string error;
    // From 1.5 s: half a second of music, then a second and a half of silence.
    ASSERT_TRUE(record(75, 100, "ffmpeg", error)) << error;
    const std::string info = probe("stream=codec_type,nb_read_frames:format=duration");
    EXPECT_NE(info.find("nb_read_frames=100"), std::string::npos) << info;
    EXPECT_NE(info.find("codec_type=audio"), std::string::npos) << info;
}

TEST_F(Mp4Frames, NoFramesNoFile) {
    std::string error;
    ASSERT_TRUE(record(0, 0, "ffmpeg", error)) << error;
    EXPECT_FALSE(std::filesystem::exists(dir + "/show.mp4"));
}

TEST_F(Mp4Frames, FailuresAreReportedAndLeaveNoFile) {
    // A stand-in for ffmpeg that writes a half file, complains and stops reading.
    const std::string broken = dir + "/broken-ffmpeg";
    {
        std::FILE* f = std::fopen(broken.c_str(), "w");
        std::fprintf(
            f,
            "#!/bin/sh\nfor last; do true; done\necho half > \"$last\"\necho 'Unknown encoder libx264' >&2\nexit 1\n");
        std::fclose(f);
        chmod(broken.c_str(), 0755);
    }
    struct Case {
        const char* name;
        std::string program;
        std::string music;
        const char* says;
    };
    const Case cases[] = {
        {"missing program", "salspura-no-such-ffmpeg", music, "cannot start"},
        {"program that fails", broken, music, "Unknown encoder libx264"},
        {"program that exits at once", "false", music, "ffmpeg"},
        {"music that is not there", "ffmpeg", dir + "/nothing.mp3", "nothing.mp3"},
    };
    for (const auto& c : cases) {
        const std::string keep = music;
        music = c.music;
        std::string error;
        EXPECT_FALSE(record(0, 60, c.program, error)) << c.name;
        music = keep;
        EXPECT_NE(error.find(c.says), std::string::npos) << c.name << ": " << error;
        EXPECT_NE(error.find("show.mp4"), std::string::npos) << c.name << ": " << error;
        EXPECT_FALSE(std::filesystem::exists(dir + "/show.mp4")) << c.name;
    }
}

TEST_F(Mp4Frames, KilledEncoderIsAFailure) {
    const std::string script = dir + "/slow-ffmpeg";
    {
        // Takes frames, then dies of a signal.
        std::FILE* f = std::fopen(script.c_str(), "w");
        std::fprintf(f, "#!/bin/sh\nhead -c 3000000 > /dev/null\nkill -KILL $$\n");
        std::fclose(f);
        chmod(script.c_str(), 0755);
    }
    std::string error;
    EXPECT_FALSE(record(0, 2, script, error));
    EXPECT_NE(error.find("signal 9"), std::string::npos) << error;
}

}  // namespace
