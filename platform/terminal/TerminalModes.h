// The escape sequences that take a terminal over for the show and give it back as it was:
// title pushed and set, alternate screen, hidden cursor, no autowrap, kitty keyboard flags,
// the default background set to black, the 16 palette entries set to the VGA colours (OSC 4,
// reset by OSC 104), full-screen and size requests; and the queries asked before (kitty flags,
// synchronized output, DA1 as the fence). Pure: settings in, bytes out.
#pragma once

#include <string>

struct TerminalModes {
    std::string title;
    // Push kitty keyboard flags 3 (disambiguate + event types) on the alternate screen.
    bool kittyKeyboard = false;
    // Set the terminal's default background to black (OSC 11) and reset it at the end (OSC 111):
    // the strip a window leaves beyond its last whole cell shows that colour. Not for the Linux
    // console, which would print the sequence.
    bool blackBackground = true;
    // Set the 16 ANSI palette entries to the VGA colours, and reset the palette at the end.
    bool vgaPalette = false;
    // Kitty graphics were drawn: delete the images before leaving.
    bool kittyImages = false;
    // Ask an xterm-like terminal for full screen (CSI 10;1t), and to leave it at the end.
    bool fullScreen = false;
    // Ask for a size (CSI 8;rows;cols t), and for the size found at the end.
    bool resize = false;
    int wantedCols = 80;
    int wantedRows = 50;
    int foundCols = 80;
    int foundRows = 50;
};

// Kitty keyboard flags, synchronized-output mode, then DA1: every terminal answers the last.
std::string probeSequence();
std::string enterSequence(const TerminalModes& modes);
std::string leaveSequence(const TerminalModes& modes);

// Puts the modes back after a job stop the show did not see coming (no pushes repeated).
std::string reassertSequence();

// OSC 4 with the 16 entries, each ANSI number set to the VGA colour it shows.
std::string vgaPaletteSequence();
