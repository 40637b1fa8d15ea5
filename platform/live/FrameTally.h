// A presenter that knows how many frames its display really got: a terminal that is sent
// pixel frames faster than it draws them skips some, and the viewer's frames per second must
// say what was shown, not what the show computed. Counts only grow (frames since the presenter
// was made); the reader takes differences over its own interval.
#pragma once

#include <cstdint>

struct FrameCounts {
    // Frames the display got whole or acknowledged.
    uint64_t delivered = 0;
    // Frames skipped because the display was still busy with an earlier one.
    uint64_t dropped = 0;
};

class FrameTally {
public:
    virtual ~FrameTally() = default;
    virtual FrameCounts frameCounts() const = 0;
};
