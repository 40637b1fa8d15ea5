// The "xb" capture: one XBin still per frame, DIR/frame_NNNNNN.xb, 80x50 characters with the
// 16-colour VGA palette (6-bit values) and the 256-glyph 8x8 font embedded, bright backgrounds
// instead of blinking, stored uncompressed (10,107 bytes a frame).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/offline/FrameSink.h"
#include "platform/raster/VgaFont.h"

class XbinWriter : public FrameSink {
public:
    XbinWriter(const std::string& dir, const VgaFont& font);
    bool write(const RecordedFrame& frame) override;
    bool finish() override { return error_.empty(); }
    std::string error() const override { return error_; }

private:
    std::string dir_;
    // Header, palette and font stay the same from frame to frame; the cells follow them.
    std::vector<uint8_t> file_;
    size_t cellsAt_ = 0;
    std::string error_;
};

// The whole XBin file of one 80x50 frame.
std::vector<uint8_t> encodeXbin(const uint16_t* cells, const VgaFont& font);
