/*
 * Computes the console's mode bits and the order of resize steps as plain values, without touching
 * a console.
 */
#include "platform/windows/ConsoleModes.h"

#include <algorithm>

using namespace ConsoleModeBits;

uint32_t showInputMode(uint32_t found) {
    // Quick edit is only switched off with the extended flags bit set alongside.
    uint32_t mode = found & ~(kProcessedInput | kLineInput | kEchoInput | kQuickEdit | kMouseInput | kVirtualTerminalInput);
    return mode | kWindowInput | kExtendedFlags;
}

uint32_t showOutputMode(uint32_t found, bool vt) {
    uint32_t mode = (found | kProcessedOutput) & ~kWrapAtEol;
    if (vt) mode |= kVirtualTerminalProcessing | kDisableNewlineAutoReturn;
    return mode;
}

// Example: buffer and window both 120x30, 80x50 wanted. The buffer grows to 120x50, the window is
// set to 80x50, then the buffer shrinks to 80x50. Any step that would change nothing is left out.
std::vector<ConsoleStep> resizeSteps(ConsoleSize bufferNow, ConsoleWindowRect windowNow, ConsoleSize bufferWanted,
                                     ConsoleWindowRect windowWanted) {
    std::vector<ConsoleStep> steps;
    const ConsoleSize wide{std::max(bufferNow.cols, bufferWanted.cols), std::max(bufferNow.rows, bufferWanted.rows)};
    if (!(wide == bufferNow)) steps.push_back({ConsoleStep::Kind::Buffer, wide, {}});
    if (!(windowWanted == windowNow)) steps.push_back({ConsoleStep::Kind::Window, {}, windowWanted});
    if (!(bufferWanted == wide)) steps.push_back({ConsoleStep::Kind::Buffer, bufferWanted, {}});
    return steps;
}
