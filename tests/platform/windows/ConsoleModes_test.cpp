// The Windows console's modes and sizes as the show sets and gives them back: the mode bits,
// and the order of buffer and window changes, which a console refuses when a window would not
// fit its buffer.
#include "platform/windows/ConsoleModes.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace ConsoleModeBits;

namespace {

// A console's rule: every window must lie inside its buffer, after every step.
bool inside(const ConsoleWindowRect& w, const ConsoleSize& b) {
    return w.left >= 0 && w.top >= 0 && w.right < b.cols && w.bottom < b.rows && w.left <= w.right && w.top <= w.bottom;
}

// Plays the steps on a console that enforces the rule; false when one would be refused.
bool play(ConsoleSize& buffer, ConsoleWindowRect& window, const std::vector<ConsoleStep>& steps) {
    for (const ConsoleStep& s : steps) {
        if (s.kind == ConsoleStep::Kind::Buffer) {
            if (!inside(window, s.buffer)) return false;
            buffer = s.buffer;
        } else {
            if (!inside(s.window, buffer)) return false;
            window = s.window;
        }
    }
    return true;
}

TEST(ConsoleModes, InputIsRawWithWindowEventsAndNoQuickEdit) {
    // A cooked console as Windows starts one: processed, line, echo, quick edit, insert (0x20).
    const uint32_t found = kProcessedInput | kLineInput | kEchoInput | kQuickEdit | 0x20 | kExtendedFlags;
    const uint32_t mode = showInputMode(found);
    EXPECT_EQ(mode & (kProcessedInput | kLineInput | kEchoInput | kQuickEdit | kMouseInput), 0u);
    EXPECT_EQ(mode & (kWindowInput | kExtendedFlags), kWindowInput | kExtendedFlags);
    // Bits the show does not care about are kept.
    EXPECT_EQ(mode & 0x20u, 0x20u);
    // Escape-sequence input would turn the arrows into bytes: the show wants key records.
    EXPECT_EQ(showInputMode(kVirtualTerminalInput) & kVirtualTerminalInput, 0u);
}

TEST(ConsoleModes, OutputWithAndWithoutEscapeSequences) {
    const uint32_t found = kProcessedOutput | kWrapAtEol;
    EXPECT_EQ(showOutputMode(found, true), kProcessedOutput | kVirtualTerminalProcessing | kDisableNewlineAutoReturn);
    EXPECT_EQ(showOutputMode(found, false), kProcessedOutput);
    EXPECT_EQ(showOutputMode(0, false), kProcessedOutput);
}

TEST(ConsoleModes, ResizeStepsKeepTheWindowInsideItsBufferEveryWay) {
    struct Case {
        const char* name;
        ConsoleSize buffer;
        ConsoleWindowRect window;
    };
    // Consoles as found: Windows 10's default (a 9001-line buffer, 120x30 window scrolled down),
    // a small legacy one, one wider than 80 but shorter than 50, one already 80x50.
    const Case found[] = {
        {"win10 default", {120, 9001}, {0, 4000, 119, 4029}},
        {"legacy 80x25", {80, 300}, {0, 0, 79, 24}},
        {"wide and short", {200, 40}, {0, 0, 199, 39}},
        {"narrow and tall", {60, 100}, {0, 10, 59, 69}},
        {"already", {80, 50}, {0, 0, 79, 49}},
    };
    const ConsoleWindowRect showWindow{0, 0, 79, 49};
    for (const Case& c : found) {
        ConsoleSize buffer = c.buffer;
        ConsoleWindowRect window = c.window;
        ASSERT_TRUE(play(buffer, window, resizeSteps(buffer, window, kShowConsoleSize, showWindow))) << c.name;
        EXPECT_EQ(buffer, kShowConsoleSize) << c.name;
        EXPECT_EQ(window, showWindow) << c.name;
        // And back to what was found, from the show's size.
        ASSERT_TRUE(play(buffer, window, resizeSteps(buffer, window, c.buffer, c.window))) << c.name;
        EXPECT_EQ(buffer, c.buffer) << c.name;
        EXPECT_EQ(window, c.window) << c.name;
    }
}

TEST(ConsoleModes, NothingToDoIsNoStep) {
    EXPECT_TRUE(resizeSteps({80, 50}, {0, 0, 79, 49}, {80, 50}, {0, 0, 79, 49}).empty());
}

}  // namespace
