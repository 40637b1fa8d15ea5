// Where a terminal platform finds its terminal: the input and output descriptors (the input is
// closed at the end when the platform opened it itself), the colour support the environment
// claims (the COLORTERM value), and whether it takes over the process's signals (the live show
// does; tests on a pseudo-terminal may not), how the picture fits and its colours (--fit,
// --colours) and the VGA font the fitted picture is drawn with.
#pragma once

#include <string>

#include "platform/raster/VgaFont.h"
#include "cells/FitMode.h"

struct TerminalSetup {
    int inputFd = 0;
    int outputFd = 1;
    bool closeInput = false;
    std::string colourTerm;
    // The Linux console: no OSC colour sequences (it would print them).
    bool linuxConsole = false;
    bool watchSignals = true;
    FitMode fit = FitMode::Auto;
    ColourMode colours = ColourMode::Auto;
    // Tests: the cell size in pixels to assume when the terminal reports none (0: none).
    int assumedCellWidth = 0;
    int assumedCellHeight = 0;
};

// "truecolor" or "24bit" (any case) means 24-bit colour.
bool claimsTrueColour(const std::string& colourTerm);
