// Signals caught for the live show. Ending signals (INT, TERM, HUP, QUIT, PIPE, USR1, USR2,
// ALRM, VTALRM, PROF, XCPU, XFSZ) only set a flag the main loop reads; TSTP, CONT and WINCH are
// flags too. What cannot wait (a second ending signal, a fault: SEGV, BUS, FPE, ILL, ABRT, SYS)
// restores the terminal from the handler with pre-armed bytes and termios, which is all a
// handler can do safely. Limits: process-wide, one watch at a time; signals ignored when the
// watch starts (nohup) stay ignored; a fault handler already there (a sanitizer) still runs.
#pragma once

#include <signal.h>
#include <termios.h>

#include <cstddef>

namespace SignalWatch {

// The signals that end the show; the program then exits 128 + the signal's number.
inline constexpr int kEndSignals[] = {SIGINT,  SIGTERM, SIGHUP,    SIGQUIT, SIGPIPE, SIGUSR1,
                                      SIGUSR2, SIGALRM, SIGVTALRM, SIGPROF, SIGXCPU, SIGXFSZ};

// Installs the handlers and clears every flag; the previous handlers are kept for uninstall.
void install();
// Puts the previous handlers back and clears every flag.
void uninstall();
bool installed();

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
