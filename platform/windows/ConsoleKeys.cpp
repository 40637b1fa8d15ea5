#include "platform/windows/ConsoleKeys.h"

namespace {

// wincon.h's virtual-key codes of the keys read here that are not the show's own numbers.
constexpr uint16_t kVkReturn = 0x0D;
constexpr uint16_t kVkAdd = 0x6B;
constexpr uint16_t kVkSubtract = 0x6D;

bool ctrlHeld(uint32_t state) {
    return (state & (ConsoleControlKeys::kLeftCtrl | ConsoleControlKeys::kRightCtrl)) != 0;
}

}  // namespace

int showKeyForVirtualKey(uint16_t virtualKey) {
    switch (virtualKey) {
        case KeyEscape:
        case KeyLeft:
        case KeyUp:
        case KeyRight:
        case KeyDown:
        case KeyF5:
        case KeyF6:
        case KeyF8:
        case KeyF9:
        case KeySpace:
        case KeyPageUp:
        case KeyPageDown:
        case KeyHome:
        case KeyH:
        case KeyM:
        case KeyN:
        case KeyP:
        case KeyQ:
        case KeyF1:
        case KeyPlus:
        case KeyComma:
        case KeyMinus:
        case KeyPeriod:
            return virtualKey;
        case kVkAdd:
            return KeyPlus;
        case kVkSubtract:
            return KeyMinus;
        default:
            return -1;
    }
}

Answer answerForKey(const ConsoleKeyRecord& record) {
    if (!record.keyDown) return Answer::None;
    if (ctrlHeld(record.controlKeyState) && record.virtualKeyCode == 'C') return Answer::Cancel;
    switch (record.virtualKeyCode) {
        case 'Y':
        case kVkReturn:
            return Answer::Yes;
        case 'N':
            return Answer::No;
        case 'C':
        case KeyEscape:
            return Answer::Cancel;
        default:
            return Answer::None;
    }
}

ConsoleKeyReader::Effect ConsoleKeyReader::apply(const ConsoleKeyRecord& record) {
    if (record.keyDown && record.virtualKeyCode == 'C' && ctrlHeld(record.controlKeyState)) return Effect::Interrupt;
    const int key = showKeyForVirtualKey(record.virtualKeyCode);
    if (key < 0) return Effect::None;
    down_[key] = record.keyDown;
    if (record.keyDown) pressed_[key] = true;
    return Effect::None;
}

int16_t ConsoleKeyReader::keyState(int key) {
    if (key < 0 || key > 255) return 0;
    const bool state = down_[key] || pressed_[key];
    pressed_[key] = false;
    return state ? 1 : 0;
}

void ConsoleKeyReader::clear() {
    for (int i = 0; i < 256; ++i) down_[i] = pressed_[i] = false;
}
