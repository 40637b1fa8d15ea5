// The "cells" recording: frames.cells (4000 little-endian uint16 cells per frame, no header),
// states.tsv (frame, music time, state; one line a frame) and spectrum.f32 (512 little-endian
// float32 per frame). Frames are gathered in blocks of kBlockFrames and a thread of the
// writer's own writes each block while the show draws the next, so the show never waits on
// the files unless it gets a whole block ahead.
// LIMITATIONS: a write error shows at the next write() or at finish(), up to two blocks after
// the frame it hit; the recorder then throws the whole recording away anyway.
#pragma once

#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/offline/FrameSink.h"

class CellsWriter : public FrameSink {
public:
    static constexpr int kBlockFrames = 64;
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
    // A WebAssembly build without threads writes each block itself when it is full.
    static constexpr bool kWriterThread = false;
#else
    static constexpr bool kWriterThread = true;
#endif

    explicit CellsWriter(const std::string& dir);
    ~CellsWriter() override;
    CellsWriter(const CellsWriter&) = delete;
    CellsWriter& operator=(const CellsWriter&) = delete;

    bool ok();
    bool write(const RecordedFrame& frame) override;
    bool finish() override;
    std::string error() const override;

private:
    // The bytes of up to kBlockFrames frames for each of the three files.
    struct Block {
        std::vector<unsigned char> cells;
        std::vector<unsigned char> spectrum;
        std::string states;
        int frames = 0;
    };

    bool failOpen(const std::string& what);
    void appendStateLine(const RecordedFrame& frame, std::string& states);
    // Hands the filling block to the writer thread, waiting while it still writes the last one.
    void handOver();
    static void clearBlock(Block& block);
    void writeLoop();
    // On the writer thread: one block into the files; false with error_ set.
    bool writeBlock(const Block& block);

    std::string dir_;
    std::FILE* cells_ = nullptr;
    std::FILE* states_ = nullptr;
    std::FILE* spectrum_ = nullptr;
    Block filling_;
    Block handed_;
    bool blockWaiting_ = false;
    bool closing_ = false;
    bool finished_ = false;
    mutable std::mutex lock_;
    std::condition_variable changed_;
    std::string error_;
    std::thread writer_;
};
