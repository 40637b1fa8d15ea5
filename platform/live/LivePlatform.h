// A platform someone watches as it runs (a terminal or a window), as against the recorder.
// Every live port ends the same way: a fatal signal caught by the one SignalWatch makes Escape
// read down so the show's loops end, restore() gives the display back as it was found, and the
// program exits 128 + the signal's number. Limits: one live platform per process at a time.
#pragma once

#include <functional>

#include "ports/Platform.h"

class LivePlatform : public Platform {
public:
    // Gives the display back as it was found, then prints notices held back until now.
    // Idempotent; also run by the destructor.
    virtual void restore() = 0;
    // The signal (SIGINT, SIGTERM, SIGHUP and the other catchable ending signals, or Ctrl+C
    // read as SIGINT) that asked the show to end; 0 when none. While one is pending,
    // keyState(Key::Escape) reads non-zero.
    virtual int pendingSignal() const = 0;

    // Told with true just before the process stops for Ctrl+Z or SIGTSTP, and with false once
    // it runs again and the display is taken over afresh; unset, nothing is told.
    std::function<void(bool stopping)> onStop;
};
