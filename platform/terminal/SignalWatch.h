// The signals a terminal program must answer, caught as flags for the main loop to act on:
// SIGINT, SIGTERM and SIGHUP ask the show to end, SIGTSTP to suspend, SIGCONT to come back,
// SIGWINCH to fit a new size. What cannot wait (a second ending signal while the first is still
// unanswered, or a crash) writes the armed restore bytes and line modes from the handler itself.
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
