/*
 * Each call finds the key's State by the low byte of its code. Press and repeat stamp the time,
 * and query first ages a held key out, then reads and clears its pressed mark.
 */
#include "platform/terminal/KeyTracker.h"

void KeyTracker::press(Key key, uint32_t nowMs) {
    State& s = states_[keyCode(key) & 0xFF];
    s.down = true;
    s.pressedSinceQuery = true;
    s.lastEvent = nowMs;
}

void KeyTracker::repeat(Key key, uint32_t nowMs) {
    State& s = states_[keyCode(key) & 0xFF];
    s.down = true;
    s.lastEvent = nowMs;
}

void KeyTracker::release(Key key, uint32_t) {
    states_[keyCode(key) & 0xFF].down = false;
}

int16_t KeyTracker::query(Key key, uint32_t nowMs) {
    State& s = states_[keyCode(key) & 0xFF];
    const uint32_t age = nowMs - s.lastEvent;
    // Unsigned subtraction keeps age right across a counter wrap. For example, without release
    // reports a press at 1000 read at 1100 gives age 100, which is at least kHoldMs, so the key
    // reads up.
    if (s.down && age >= (releasesReported ? kStaleMs : kHoldMs)) s.down = false;
    int16_t result = s.down ? kDown : 0;
    if (s.pressedSinceQuery) result = static_cast<int16_t>(result | kPressed);
    s.pressedSinceQuery = false;
    return result;
}

void KeyTracker::clear() {
    for (State& s : states_) s = State{};
}
