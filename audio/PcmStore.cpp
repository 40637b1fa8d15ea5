#include "audio/PcmStore.h"

#include <sys/mman.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>

namespace {
constexpr size_t kHugePage = size_t{2} << 20;
constexpr size_t kChunkBytes = static_cast<size_t>(PcmStore::kChunkFrames) * PcmStore::kBytesPerFrame;
}  // namespace

void PcmStore::ChunkFree::operator()(int16_t* p) const {
    std::free(p);
}

PcmStore::Chunk PcmStore::makeChunk() {
    // Touching 4 MB a page at a time costs a thousand page faults, more than decoding the
    // samples into it; huge pages cut that to two. Only a hint: plain pages work the same.
    void* p = std::aligned_alloc(kHugePage, kChunkBytes);
    if (p == nullptr) throw std::bad_alloc();
    madvise(p, kChunkBytes, MADV_HUGEPAGE);
    return Chunk(static_cast<int16_t*>(p));
}

PcmStore::PcmStore() : chunks(static_cast<size_t>(kMaxFrames / kChunkFrames)) {}

int64_t PcmStore::append(const int16_t* samples, int64_t frameCount) {
    const int64_t room = kMaxFrames - written;
    const int64_t total = std::min(frameCount, room);
    int64_t copied = 0;
    while (copied < total) {
        const int64_t at = written + copied;
        const size_t chunk = static_cast<size_t>(at / kChunkFrames);
        const int64_t offset = at % kChunkFrames;
        // Chunks are made before the count that exposes them is published; every frame of a
        // chunk is written before it is published, so it needs no clearing.
        if (!chunks[chunk]) chunks[chunk] = makeChunk();
        const int64_t n = std::min(total - copied, kChunkFrames - offset);
        std::memcpy(chunks[chunk].get() + offset * kChannels, samples + copied * kChannels,
                    static_cast<size_t>(n) * kBytesPerFrame);
        copied += n;
    }
    written += total;
    {
        // Published under the lock, so a reader between its check and its wait cannot miss it.
        std::lock_guard<std::mutex> hold(waitLock);
        published.store(written, std::memory_order_release);
    }
    progressed.notify_all();
    return total;
}

void PcmStore::finish() {
    {
        std::lock_guard<std::mutex> hold(waitLock);
        done.store(true, std::memory_order_release);
    }
    progressed.notify_all();
}

int64_t PcmStore::waitFor(int64_t count) const {
    if (frames() >= count || finished()) return frames();
    std::unique_lock<std::mutex> hold(waitLock);
    progressed.wait(hold, [&] { return frames() >= count || finished(); });
    return frames();
}

int64_t PcmStore::waitFinished() const {
    if (!finished()) {
        std::unique_lock<std::mutex> hold(waitLock);
        progressed.wait(hold, [&] { return finished(); });
    }
    return frames();
}

void PcmStore::read(int64_t first, int64_t count, int16_t* out) const {
    const int64_t available = frames();
    int64_t i = 0;
    while (i < count) {
        const int64_t at = first + i;
        if (at < 0) {
            const int64_t n = std::min(count - i, -at);
            std::memset(out + i * kChannels, 0, static_cast<size_t>(n) * kBytesPerFrame);
            i += n;
            continue;
        }
        if (at >= available) {
            std::memset(out + i * kChannels, 0, static_cast<size_t>(count - i) * kBytesPerFrame);
            break;
        }
        const size_t chunk = static_cast<size_t>(at / kChunkFrames);
        const int64_t offset = at % kChunkFrames;
        const int64_t n = std::min({count - i, kChunkFrames - offset, available - at});
        std::memcpy(out + i * kChannels, chunks[chunk].get() + offset * kChannels,
                    static_cast<size_t>(n) * kBytesPerFrame);
        i += n;
    }
}
