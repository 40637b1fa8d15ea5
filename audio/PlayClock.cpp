/*
 * Estimates the heard stream frame. callback() on the audio thread records where the latest handed
 * stream frames landed on the device's frame count, and publishes that together with the buffer
 * size and time under a sequence lock. heard() takes a consistent copy through read(),
 * extrapolates from it and never lets its answer go back. reset() clears the anchor and the called
 * flag, so heard() returns startFrame until the next callback.
 */
#include "audio/PlayClock.h"

#include <algorithm>

namespace {
constexpr int64_t kFramesPerSecond = 44100;
constexpr int64_t kNsPerSecond = 1000000000;
}  // namespace

void PlayClock::reset(int64_t startFrame, int latencyFrames) {
    latency = latencyFrames;
    deviceTotal = 0;
    anchored = false;
    called.store(false, std::memory_order_release);
    lastHeard = startFrame;
}

void PlayClock::callback(int64_t streamFrame, int handedFrames, int bufferFrames, int64_t nowNs) {
    // A buffer of pure silence keeps the earlier anchor, so the estimate still maps through it and
    // stops at its anchorEnd.
    if (handedFrames > 0) {
        anchorDevice = deviceTotal;
        anchorStream = streamFrame;
        anchorEnd = streamFrame + handedFrames;
        anchored = true;
    }
    const uint32_t s = sequence.load(std::memory_order_relaxed);
    sequence.store(s + 1, std::memory_order_relaxed);
    // An odd count marks a write in progress; the fence keeps that store ahead of the data stores.
    std::atomic_thread_fence(std::memory_order_release);
    published[0].store(deviceTotal, std::memory_order_relaxed);
    published[1].store(bufferFrames, std::memory_order_relaxed);
    published[2].store(nowNs, std::memory_order_relaxed);
    published[3].store(anchored ? anchorDevice : -1, std::memory_order_relaxed);
    published[4].store(anchorStream, std::memory_order_relaxed);
    published[5].store(anchorEnd, std::memory_order_relaxed);
    sequence.store(s + 2, std::memory_order_release);
    called.store(true, std::memory_order_release);
    // Advanced after publishing, so the published count is the device frames before this buffer.
    deviceTotal += bufferFrames;
}

bool PlayClock::read(Snapshot* out) const {
    if (!called.load(std::memory_order_acquire)) return false;
    for (;;) {
        const uint32_t before = sequence.load(std::memory_order_acquire);
        out->deviceFrame = published[0].load(std::memory_order_relaxed);
        out->bufferFrames = published[1].load(std::memory_order_relaxed);
        out->ns = published[2].load(std::memory_order_relaxed);
        out->anchorDevice = published[3].load(std::memory_order_relaxed);
        out->anchorStream = published[4].load(std::memory_order_relaxed);
        out->anchorEnd = published[5].load(std::memory_order_relaxed);
        std::atomic_thread_fence(std::memory_order_acquire);
        if ((before & 1u) == 0 && sequence.load(std::memory_order_relaxed) == before) break;
    }
    out->anchored = out->anchorDevice >= 0;
    return true;
}

int64_t PlayClock::heard(int64_t nowNs, int64_t endFrame) {
    int64_t estimate = lastHeard;
    Snapshot s{};
    if (read(&s) && s.anchored) {
        const int64_t elapsed = std::clamp<int64_t>(nowNs - s.ns, 0, kNsPerSecond);
        // The device cannot play past the end of what it has been given.
        const int64_t played = std::min<int64_t>(elapsed * kFramesPerSecond / kNsPerSecond, latency + s.bufferFrames);
        // For example, deviceFrame 10000, latency 2048 and 10 ms elapsed give 441 frames, under
        // the 3072 cap, so device is 8393; anchored at device 10000 and stream 50000, the estimate
        // is 48393.
        const int64_t device = s.deviceFrame - latency + played;
        estimate = std::min(s.anchorStream + (device - s.anchorDevice), s.anchorEnd);
    }
    if (endFrame >= 0) estimate = std::min(estimate, endFrame);
    lastHeard = std::max(lastHeard, estimate);
    return lastHeard;
}
