// The "png" capture: one picture per frame, DIR/frame_NNNNNN.png, 640x400 times a scale of
// 1-8, drawn with the VGA 8x8 font. Stored as 4-bit indexed colour with the 16 VGA colours as
// its palette, so every pixel is exactly a palette colour and the files stay small.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/offline/FrameSink.h"
#include "platform/raster/VgaFont.h"

class PngFrameWriter : public FrameSink {
public:
    PngFrameWriter(const std::string& dir, const VgaFont& font, int scale);
    bool write(const RecordedFrame& frame) override;
    bool finish() override { return error_.empty(); }
    std::string error() const override { return error_; }

private:
    std::string dir_;
    VgaFont font_;
    int scale_;
    std::vector<uint8_t> pixels_;
    std::string error_;
};

// Writes width x height colour indexes 0-15 (one byte each, rows top first) as a 4-bit PNG
// with the VGA palette; false with error set.
bool writeVgaPng(const std::string& path, const uint8_t* indexes, int width, int height, std::string& error);
