// Two implementations: DecodeAhead.cpp here (a worker thread), and
// platform/web/SyncDecodeAhead.cpp in the web build (no threads: the whole file in start()).
// Decodes a music file into a PcmStore ahead of whoever reads it: the first block on the
// caller's thread, so a file that is not music is refused at once, and the rest on a worker
// thread of its own while the show starts. stop() (or the destructor) ends the worker at its
// next block of 4096 frames and joins it. The samples are the decoder's, bit for bit.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <thread>

#include "audio/Mp3Decoder.h"
#include "audio/PcmStore.h"

class DecodeAhead {
public:
    static constexpr int64_t kBlockFrames = 4096;

    DecodeAhead() = default;
    ~DecodeAhead();
    DecodeAhead(const DecodeAhead&) = delete;
    DecodeAhead& operator=(const DecodeAhead&) = delete;

    // Stops any earlier file, then starts this one; false with the decoder's reason when the
    // file is refused or its first block holds no audio.
    bool start(const std::string& path, std::string* why);
    // Ends and joins the worker and drops the samples.
    void stop();

    // The samples decoded so far (growing until finished()); null when nothing is started.
    PcmStore* store() const { return pcm.get(); }
    // CPU time the worker has spent so far, in nanoseconds.
    int64_t workerCpuNs() const { return workerCpu.load(std::memory_order_acquire); }

private:
    void decodeRest();

    Mp3Decoder decoder;
    std::unique_ptr<PcmStore> pcm;
    std::thread worker;
    std::atomic<bool> stopping{false};
    std::atomic<int64_t> workerCpu{0};
};
