// Key state as the show polls it: a key reads non-zero when it is down now (0x8000) or was
// pressed since the last query of that key (0x0001); the query clears the second mark. Fed by
// press and release events; keys are the show's Key codes 0-255, anything else is ignored.
#pragma once

#include <cstdint>

class KeyLatch {
public:
    static constexpr int16_t kDown = static_cast<int16_t>(0x8000);
    static constexpr int16_t kPressed = 0x0001;

    void press(int key);
    void release(int key);
    // Every key up, as when the window loses the keyboard; presses not yet queried still count.
    void releaseAll();
    // Reads and clears the pressed-since-last-query mark.
    int16_t query(int key);

private:
    bool down_[256] = {};
    bool pressed_[256] = {};
};
