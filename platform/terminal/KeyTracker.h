// Key state for the show's polling: a key reads non-zero when it is down now or was pressed
// since the last query of that key. Terminals that report releases (kitty protocol) give the
// real down state; otherwise a key counts as down for kHoldMs after each press or repeat.
// Keys are the Key codes 0-255; times are monotonic milliseconds.
#pragma once

#include <cstdint>

#include "ports/Key.h"

class KeyTracker {
public:
    // Long enough to bridge the gaps between auto-repeats, short enough to let go of a key
    // before the next one is pressed.
    static constexpr uint32_t kHoldMs = 100;
    // With release reports, a key not heard of for this long is taken as released (a release
    // can be lost when the terminal loses focus).
    static constexpr uint32_t kStaleMs = 1500;

    // 0x8000 when down now, 0x0001 when pressed since the last query.
    static constexpr int16_t kDown = static_cast<int16_t>(0x8000);
    static constexpr int16_t kPressed = 0x0001;

    void press(Key key, uint32_t nowMs);
    void repeat(Key key, uint32_t nowMs);
    void release(Key key, uint32_t nowMs);
    // Reads and clears the pressed-since-last-query mark.
    int16_t query(Key key, uint32_t nowMs);
    void clear();

    // True when the terminal reports key releases.
    bool releasesReported = false;

private:
    struct State {
        bool down = false;
        bool pressedSinceQuery = false;
        uint32_t lastEvent = 0;
    };
    State states_[256];
};
