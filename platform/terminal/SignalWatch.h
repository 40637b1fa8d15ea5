// Signals caught as flags for the main loop (end: INT/TERM/HUP; TSTP, CONT, WINCH). What cannot
// wait (a second end signal, a crash) restores the terminal from the handler with armed bytes.
// Process-wide: one watch at a time.
#pragma once

#include <termios.h>

#include <cstddef>

namespace SignalWatch {

// Installs the handlers and clears every flag; the previous handlers are kept for uninstall.
void install();
void uninstall();

// The first ending signal caught since install, or 0.
int endSignal();
// Each returns true once per signal caught since its last call.
bool takeSuspend();
bool takeContinue();
bool takeResize();

// Stops the process group the way Ctrl+Z would, and returns once it is continued.
void stopProcess();

// What the handlers write and set to leave the terminal in an emergency (at most 512 bytes).
void armRestore(int outputFd, int modeFd, const termios* modes, const char* bytes, size_t size);
void disarmRestore();

}  // namespace SignalWatch
