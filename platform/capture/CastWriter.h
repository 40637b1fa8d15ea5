// The "cast" capture: DIR/show.cast, an asciicast v2 recording of what the terminal presenter
// sends for the written frames (full 80x50 layout, 16 ANSI colours, changes only), one output
// event per frame that changes anything at (frame - first frame) / 50 seconds, and a marker
// event naming the scene state wherever the state changes (in the words the label function
// gives, "state N" without one). The header carries the size and
// the VGA palette in ANSI order as the theme, and no timestamp: the same frames give the same
// file. Written as frames arrive.
#pragma once

#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>

#include "cells/FrameEncoder.h"
#include "platform/offline/FrameSink.h"

// The marker text for a scene state.
using StateLabel = std::function<std::string(int32_t state)>;

class CastWriter : public FrameSink {
public:
    explicit CastWriter(const std::string& dir, StateLabel label = {});
    ~CastWriter() override;
    bool write(const RecordedFrame& frame) override;
    bool finish() override;
    std::string error() const override { return error_; }

    // The header line, without its line feed.
    static std::string headerLine();

private:
    bool fail(const std::string& why);

    std::string path_;
    StateLabel label_;
    std::FILE* file_ = nullptr;
    std::unique_ptr<FrameEncoder> encoder_;
    int64_t firstFrame_ = -1;
    std::string bytes_;
    std::string line_;
    std::string error_;
};
