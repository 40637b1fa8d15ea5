// Where a terminal platform finds its terminal: the input and output descriptors (the input is
// closed at the end when the platform opened it itself), the colour support the environment
// claims (the COLORTERM value), and whether it takes over the process's signals (the live show
// does; tests on a pseudo-terminal may not).
#pragma once

#include <string>

struct TerminalSetup {
    int inputFd = 0;
    int outputFd = 1;
    bool closeInput = false;
    std::string colourTerm;
    // The Linux console: no OSC colour sequences (it would print them).
    bool linuxConsole = false;
    bool watchSignals = true;
};

// "truecolor" or "24bit" (any case) means 24-bit colour.
bool claimsTrueColour(const std::string& colourTerm);
