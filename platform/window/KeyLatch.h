// Key state as the show polls it: a key reads non-zero when it is down now (0x8000) or was
// pressed since the last query of that key (0x0001); the query clears the second mark. Fed by
// press and release events; Key::None is ignored.
#pragma once

#include <cstdint>

#include "ports/Key.h"

class KeyLatch {
public:
    static constexpr int16_t kDown = static_cast<int16_t>(0x8000);
    static constexpr int16_t kPressed = 0x0001;

    void press(Key key);
    void release(Key key);
    // Every key up, as when the window loses the keyboard; presses not yet queried still count.
    void releaseAll();
    // Reads and clears the pressed-since-last-query mark.
    int16_t query(Key key);

private:
    bool down_[256] = {};
    bool pressed_[256] = {};
};
