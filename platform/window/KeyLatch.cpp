/*
 * Keeps two 256-entry tables indexed by keyCode: down_ follows press and release, and pressed_ is
 * set by press and cleared only by query.
 */
#include "platform/window/KeyLatch.h"

namespace {

bool known(Key key) {
    // Codes outside 0..255 are ignored everywhere, so no call indexes past the tables.
    return key != Key::None && keyCode(key) >= 0 && keyCode(key) < 256;
}

}  // namespace

void KeyLatch::press(Key key) {
    if (!known(key)) return;
    down_[keyCode(key)] = true;
    pressed_[keyCode(key)] = true;
}

void KeyLatch::release(Key key) {
    if (known(key)) down_[keyCode(key)] = false;
}

void KeyLatch::releaseAll() {
    for (bool& d : down_) d = false;
}

int16_t KeyLatch::query(Key key) {
    if (!known(key)) return 0;
    int16_t state = down_[keyCode(key)] ? kDown : 0;
    if (pressed_[keyCode(key)]) state = static_cast<int16_t>(state | kPressed);
    pressed_[keyCode(key)] = false;
    return state;
}
