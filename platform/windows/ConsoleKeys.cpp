/*
 * Turns console key records into the show's keys and into one-key answers, and keeps a down flag
 * and a pressed flag for each of 256 codes. apply sets both flags from each record. keyState reads
 * a key and clears its pressed flag, so a key pressed and released before anyone asked still reads
 * once. clear drops both flags.
 */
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

// The show's own keys pass through unchanged, since their numbers are virtual-key codes. The
// numeric pad's add and subtract fold onto Plus and Minus, so either + key reads as Key::Plus.
Key showKeyForVirtualKey(uint16_t virtualKey) {
    switch (virtualKey) {
        case keyCode(Key::Escape):
        case keyCode(Key::Left):
        case keyCode(Key::Up):
        case keyCode(Key::Right):
        case keyCode(Key::Down):
        case keyCode(Key::F5):
        case keyCode(Key::F6):
        case keyCode(Key::F8):
        case keyCode(Key::F9):
        case keyCode(Key::Space):
        case keyCode(Key::PageUp):
        case keyCode(Key::PageDown):
        case keyCode(Key::Home):
        case keyCode(Key::H):
        case keyCode(Key::M):
        case keyCode(Key::N):
        case keyCode(Key::P):
        case keyCode(Key::Q):
        case keyCode(Key::F1):
        case keyCode(Key::Plus):
        case keyCode(Key::Comma):
        case keyCode(Key::Minus):
        case keyCode(Key::Period):
            return static_cast<Key>(virtualKey);
        case kVkAdd:
            return Key::Plus;
        case kVkSubtract:
            return Key::Minus;
        default:
            return Key::None;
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
        case keyCode(Key::Escape):
            return Answer::Cancel;
        default:
            return Answer::None;
    }
}

ConsoleKeyReader::Effect ConsoleKeyReader::apply(const ConsoleKeyRecord& record) {
    // Only the press of Ctrl+C interrupts. Its release falls through and is dropped, because C is
    // not one of the show's keys.
    if (record.keyDown && record.virtualKeyCode == 'C' && ctrlHeld(record.controlKeyState)) return Effect::Interrupt;
    const Key key = showKeyForVirtualKey(record.virtualKeyCode);
    if (key == Key::None) return Effect::None;
    down_[keyCode(key)] = record.keyDown;
    // A press is remembered until keyState asks, and a release clears only down_. So a press and
    // release between two polls still reads as down once.
    if (record.keyDown) pressed_[keyCode(key)] = true;
    return Effect::None;
}

int16_t ConsoleKeyReader::keyState(Key key) {
    const int code = keyCode(key);
    // Codes outside the 256-entry arrays read as up instead of indexing past them.
    if (code < 0 || code > 255) return 0;
    const bool state = down_[code] || pressed_[code];
    pressed_[code] = false;
    return state ? 1 : 0;
}

void ConsoleKeyReader::clear() {
    for (int i = 0; i < 256; ++i) down_[i] = pressed_[i] = false;
}
