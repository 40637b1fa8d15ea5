// The live show on this system's displays: picks the terminal or the window (--display), runs
// the show with the viewer's controls, gives the display back and tells what went wrong.
// Returns the exit status (0, 1, or 128 + the signal that ended the show). One file per system:
// RunLive.cpp for Linux, windows/RunLive.cpp for the Windows console and window.
#pragma once

#include "app/CommandLine.h"

int runLive(const Options& options);
