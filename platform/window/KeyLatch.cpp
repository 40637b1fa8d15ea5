#include "platform/window/KeyLatch.h"

namespace {

bool known(int key) {
    return key >= 0 && key < 256;
}

}  // namespace

void KeyLatch::press(int key) {
    if (!known(key)) return;
    down_[key] = true;
    pressed_[key] = true;
}

void KeyLatch::release(int key) {
    if (known(key)) down_[key] = false;
}

void KeyLatch::releaseAll() {
    for (bool& d : down_) d = false;
}

int16_t KeyLatch::query(int key) {
    if (!known(key)) return 0;
    int16_t state = down_[key] ? kDown : 0;
    if (pressed_[key]) state = static_cast<int16_t>(state | kPressed);
    pressed_[key] = false;
    return state;
}
