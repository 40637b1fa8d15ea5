// Decoded music as 16-bit stereo frames at 44,100 Hz, kept whole for the stream's life so the
// output and the spectrum can read any part of it. One writer appends (the decoder); readers
// on other threads see every frame published before frames(); unread parts read as silence.
// Readers that must not guess (the offline recorder) wait for a frame count or for the end.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

class PcmStore {
public:
    static constexpr int kRate = 44100;
    static constexpr int kChannels = 2;
    static constexpr int kBytesPerFrame = 4;
    // 4 MB (about 24 s) a chunk: few enough that freeing the music at exit costs nothing.
    static constexpr int kChunkFrames = 1 << 20;
    // Byte positions are signed 32-bit, so the store never holds more than this.
    static constexpr int64_t kMaxFrames = (int64_t{INT32_MAX} / kBytesPerFrame) / kChunkFrames * kChunkFrames;

    PcmStore();

    // Writer side: appends whole frames (interleaved L, R); returns how many fitted.
    int64_t append(const int16_t* samples, int64_t frameCount);
    // Writer side: no more frames will come.
    void finish();

    // Frames published so far; safe from any thread.
    int64_t frames() const { return published.load(std::memory_order_acquire); }
    bool finished() const { return done.load(std::memory_order_acquire); }
    // Blocks until at least count frames are published or the writer has finished; returns
    // frames() then (less than count only at the end of the music).
    int64_t waitFor(int64_t count) const;
    // Blocks until the writer has finished; returns the final frame count.
    int64_t waitFinished() const;

    // Copies frames [first, first + count) into out (interleaved); frames outside the
    // published range read as 0.
    void read(int64_t first, int64_t count, int16_t* out) const;

private:
    struct ChunkFree {
        void operator()(int16_t* p) const;
    };
    using Chunk = std::unique_ptr<int16_t[], ChunkFree>;
    // A chunk on 2 MB boundaries, offered to the kernel as huge pages.
    static Chunk makeChunk();

    std::vector<Chunk> chunks;
    int64_t written = 0;
    std::atomic<int64_t> published{0};
    std::atomic<bool> done{false};
    mutable std::mutex waitLock;
    mutable std::condition_variable progressed;
};
