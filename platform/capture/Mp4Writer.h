// The "mp4" capture: DIR/show.mp4 made by ffmpeg, fed raw 640x400 frames through a pipe and
// scaled 2x with square pixels to 1280x800, H.264 (libx264, CRF 16, yuv420p, BT.709) at 50
// frames a second, encoded in ffmpeg's own process while the show draws on; the x264 preset
// is the quality's (bench/capture/mp4_presets.sh measures them), with the music from the first written frame's music time as AAC, padded
// with silence when the frames outlast it. ffmpeg starts with the first frame; a file from a
// failed ffmpeg is removed and the failure reported with ffmpeg's own last words.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/capture/PipedProcess.h"
#include "platform/offline/FrameSink.h"
#include "platform/raster/VgaFont.h"

// How x264 trades time for size. Measured on the show's frames (SSIM against the frames
// scaled alike, size against "small"): "fast" superfast, 1.8x the size, SSIM 0.9997; "normal"
// veryfast, 1.4x, SSIM 0.99999, the whole show in well under its own length on 2 cores;
// "small" medium, about 2.5 times the CPU time of "normal".
struct Mp4Quality {
    const char* name;
    const char* preset;
};
inline constexpr Mp4Quality kMp4Qualities[] = {{"fast", "superfast"}, {"normal", "veryfast"}, {"small", "medium"}};
inline constexpr const char* kDefaultMp4Quality = "normal";

class Mp4Writer : public FrameSink {
public:
    static constexpr int kScale = 2;

    // quality names one of kMp4Qualities (anything else is taken as the default).
    Mp4Writer(const std::string& dir, const std::string& musicPath, const VgaFont& font,
              const std::string& quality = kDefaultMp4Quality, const std::string& program = "ffmpeg");
    ~Mp4Writer() override;
    bool write(const RecordedFrame& frame) override;
    bool finish() override;
    std::string error() const override { return error_; }

    // The ffmpeg command line for music starting at musicMs.
    std::vector<std::string> command(int32_t musicMs) const;

    const std::string path;

private:
    bool fail(const std::string& why);
    std::string ffmpegSays() const;

    std::string musicPath_;
    std::string preset_;
    std::string program_;
    VgaFont font_;
    PipedProcess ffmpeg_;
    std::vector<uint32_t> pixels_;
    int64_t frames_ = 0;
    bool finished_ = false;
    std::string error_;
};
