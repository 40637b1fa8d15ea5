// What the show changes in a Windows console and how it is given back, as plain values: the
// input and output mode bits (wincon.h's values, checked against windows.h by ConsoleDevice),
// the screen buffer and window sizes, the output code page, the colours and the cursor.
// Pure, so the rules are tested on any system; ConsoleDevice applies them to a real console.
// The show's modes: raw input (no line editing, no echo, Ctrl+C read as a key, no quick-edit
// selection that would freeze the output); output with escape sequences when the console has
// them, no wrap at the end of a line (the last cell does not scroll the screen).
// Sizes are in character cells; the window is the visible part of the buffer.
#pragma once

#include <cstdint>
#include <vector>

namespace ConsoleModeBits {
// Input (SetConsoleMode on the input handle).
inline constexpr uint32_t kProcessedInput = 0x0001;
inline constexpr uint32_t kLineInput = 0x0002;
inline constexpr uint32_t kEchoInput = 0x0004;
inline constexpr uint32_t kWindowInput = 0x0008;
inline constexpr uint32_t kMouseInput = 0x0010;
inline constexpr uint32_t kQuickEdit = 0x0040;
inline constexpr uint32_t kExtendedFlags = 0x0080;
inline constexpr uint32_t kVirtualTerminalInput = 0x0200;
// Output (SetConsoleMode on the output handle).
inline constexpr uint32_t kProcessedOutput = 0x0001;
inline constexpr uint32_t kWrapAtEol = 0x0002;
inline constexpr uint32_t kVirtualTerminalProcessing = 0x0004;
inline constexpr uint32_t kDisableNewlineAutoReturn = 0x0008;
}  // namespace ConsoleModeBits

// The input mode the show reads keys in, from the one found.
uint32_t showInputMode(uint32_t found);
// The output mode the show writes in, from the one found; vt: with escape sequences.
uint32_t showOutputMode(uint32_t found, bool vt);

struct ConsoleSize {
    int cols = 0;
    int rows = 0;
    bool operator==(const ConsoleSize& o) const { return cols == o.cols && rows == o.rows; }
};

// The visible part of the buffer, inclusive corners (SMALL_RECT).
struct ConsoleWindowRect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    ConsoleSize size() const { return {right - left + 1, bottom - top + 1}; }
    bool operator==(const ConsoleWindowRect& o) const {
        return left == o.left && top == o.top && right == o.right && bottom == o.bottom;
    }
};

// Everything the show may change, as found (or as wanted).
struct ConsoleState {
    uint32_t inputMode = 0;
    uint32_t outputMode = 0;
    unsigned outputCodePage = 0;
    uint16_t attributes = 0x07;
    bool cursorVisible = true;
    int cursorSize = 25;
    ConsoleSize buffer;
    ConsoleWindowRect window;
};

// One change to a console, in the order it must be made.
struct ConsoleStep {
    enum class Kind { Buffer, Window };
    Kind kind;
    ConsoleSize buffer;
    ConsoleWindowRect window;
};

// The steps that take a console from buffer/window now to the wanted ones. The window must
// always fit in the buffer, so a buffer is grown before the window grows into it and shrunk
// only after the window has shrunk: growing first to the larger of both in each direction,
// then setting the window, then the buffer, never leaves a window outside its buffer.
std::vector<ConsoleStep> resizeSteps(ConsoleSize bufferNow, ConsoleWindowRect windowNow, ConsoleSize bufferWanted,
                                     ConsoleWindowRect windowWanted);

// The 80x50 the show asks a classic console for: buffer and window both 80x50 from the top.
inline constexpr ConsoleSize kShowConsoleSize{80, 50};
