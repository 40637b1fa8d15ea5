// The "cells" recording: frames.cells (4000 little-endian uint16 cells per frame, no header),
// states.tsv (frame, music time, state; one line a frame) and spectrum.f32 (512 little-endian
// float32 per frame). Files are written as frames arrive.
#pragma once

#include <cstdio>
#include <string>

#include "platform/offline/FrameSink.h"

class CellsWriter : public FrameSink {
public:
    explicit CellsWriter(const std::string& dir);
    ~CellsWriter() override;
    bool ok() const { return error_.empty(); }
    bool write(const RecordedFrame& frame) override;
    bool finish() override;
    std::string error() const override { return error_; }

private:
    bool fail(const std::string& what);
    // One states.tsv line: frame, music time and state, tab-separated.
    bool writeStateLine(const RecordedFrame& frame);

    std::string dir_;
    std::FILE* cells_ = nullptr;
    std::FILE* states_ = nullptr;
    std::FILE* spectrum_ = nullptr;
    std::string error_;
};
