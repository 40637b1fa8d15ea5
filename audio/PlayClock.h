// Estimates the stream frame the listener hears now from the output callbacks. The device
// plays on without gaps (silence where the stream has nothing to give): the frame heard is
// the device frame that started the latest callback's buffer, less the device's buffered
// latency, advanced with the monotonic clock since that callback (but not past what the
// device was given), then mapped to the stream through the latest callback that handed
// stream frames. It never goes back. Callbacks report from the audio thread; heard() is
// asked from one other thread.
#pragma once

#include <atomic>
#include <cstdint>

class PlayClock {
public:
    // Forgets the callbacks and starts again at startFrame (0 for a new stream, the frame
    // heard so far for a new device); heard() holds there until a callback says more.
    void reset(int64_t startFrame, int latencyFrames);

    // Audio thread: a buffer of bufferFrames device frames was filled at nowNs, its first
    // handedFrames taken from the stream starting at streamFrame, the rest silence.
    void callback(int64_t streamFrame, int handedFrames, int bufferFrames, int64_t nowNs);

    // The stream frame heard at nowNs, clamped to endFrame (when not negative).
    int64_t heard(int64_t nowNs, int64_t endFrame);

private:
    struct Snapshot {
        int64_t deviceFrame;  // device frames before the latest buffer
        int64_t bufferFrames;
        int64_t ns;
        int64_t anchorDevice;  // where the latest stream frames went on the device...
        int64_t anchorStream;  // ...which stream frame came first...
        int64_t anchorEnd;     // ...and the stream frame after the last one handed
        bool anchored;
    };
    bool read(Snapshot* out) const;

    int latency = 0;
    // Written by the audio thread only.
    int64_t deviceTotal = 0;
    int64_t anchorDevice = 0;
    int64_t anchorStream = 0;
    int64_t anchorEnd = 0;
    bool anchored = false;

    // A sequence lock: odd while the audio thread writes, so a reader never mixes callbacks.
    std::atomic<uint32_t> sequence{0};
    std::atomic<int64_t> published[6] = {};
    std::atomic<bool> called{false};

    int64_t lastHeard = 0;
};
