// The "mp4" capture: DIR/show.mp4 made by ffmpeg, fed raw 640x400 frames through a pipe and
// scaled 2x with square pixels to 1280x800, H.264 (libx264, CRF 16, yuv420p, BT.709) at 50
// frames a second, with the music from the first written frame's music time as AAC, padded
// with silence when the frames outlast it. ffmpeg starts with the first frame; a file from a
// failed ffmpeg is removed and the failure reported with ffmpeg's own last words.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/capture/PipedProcess.h"
#include "platform/offline/FrameSink.h"
#include "platform/raster/VgaFont.h"

class Mp4Writer : public FrameSink {
public:
    static constexpr int kScale = 2;

    Mp4Writer(const std::string& dir, const std::string& musicPath, const VgaFont& font,
              const std::string& program = "ffmpeg");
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
    std::string program_;
    VgaFont font_;
    PipedProcess ffmpeg_;
    std::vector<uint32_t> pixels_;
    int64_t frames_ = 0;
    bool finished_ = false;
    std::string error_;
};
