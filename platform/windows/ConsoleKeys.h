// The Windows console's key events turned into the show's key states. Pure: it reads records
// shaped like KEY_EVENT_RECORD (filled from ReadConsoleInput by ConsoleDevice, or by hand in
// tests) and needs no windows.h. The show's key numbers are Windows virtual-key codes, so a key
// is its own number; the numeric pad's + and - count as the viewer's + and -.
// A key reads down while the console says it is down, and once more after its release when it
// was pressed since the last question (a press and release between two frames is not lost).
// Ctrl+C read as a key (processed input is off) is the interrupt; Ctrl+Break never arrives as a
// key (the console's control handler gets it). Limits: 256 virtual keys; repeats are presses.
#pragma once

#include <cstdint>

#include "ports/Platform.h"

// KEY_EVENT_RECORD's fields as the console gives them.
struct ConsoleKeyRecord {
    bool keyDown = false;
    uint16_t repeatCount = 1;
    uint16_t virtualKeyCode = 0;
    uint16_t virtualScanCode = 0;
    char32_t unicodeChar = 0;
    uint32_t controlKeyState = 0;
};

// dwControlKeyState bits (wincon.h's values).
namespace ConsoleControlKeys {
inline constexpr uint32_t kRightAlt = 0x0001;
inline constexpr uint32_t kLeftAlt = 0x0002;
inline constexpr uint32_t kRightCtrl = 0x0004;
inline constexpr uint32_t kLeftCtrl = 0x0008;
inline constexpr uint32_t kShift = 0x0010;
}  // namespace ConsoleControlKeys

// The show's key for a virtual-key code, or Key::None for keys the show and the viewer never read.
Key showKeyForVirtualKey(uint16_t virtualKey);

// The answer a key gives to a one-key question (Y, N, C; Enter: Yes, the default button;
// Escape or Ctrl+C: Cancel); Answer::None for every other key and for releases.
Answer answerForKey(const ConsoleKeyRecord& record);

class ConsoleKeyReader {
public:
    enum class Effect { None, Interrupt };

    // Takes one key event into the key states; Interrupt for Ctrl+C.
    Effect apply(const ConsoleKeyRecord& record);
    // Non-zero when the key is down or was pressed since the last question about it.
    int16_t keyState(Key key);
    // Every key up and no press remembered (the console lost the focus, or a prompt took keys).
    void clear();

private:
    bool down_[256] = {};
    bool pressed_[256] = {};
};
