// What one viewer is shown: the fit plan for its window (the show's cells two columns wide
// from 160x50, the cells from 80x50, symbols below that, a notice when smaller than 20x6;
// never pixels over telnet), the colour depth its terminal's name suggests, and whether the display
// line is on. Symbols come in a few grid sizes only (the largest that fits the window, centred
// in it), so that windows of many sizes share a few fits. Viewers with equal looks share one
// encoding of each frame. Pure.
#pragma once

#include <string>
#include <tuple>

#include "cells/FrameEncoder.h"
#include "platform/terminal/fit/FitPlan.h"

struct ViewerLook {
    int cols = 80;
    int rows = 24;
    ColourDepth depth = ColourDepth::Ansi256;
    bool hud = false;

    bool operator<(const ViewerLook& o) const {
        return std::tie(cols, rows, depth, hud) < std::tie(o.cols, o.rows, o.depth, o.hud);
    }
    bool operator==(const ViewerLook& o) const {
        return cols == o.cols && rows == o.rows && depth == o.depth && hud == o.hud;
    }
};

// The colours for a terminal's name: 24-bit for names that say so (direct, truecolor, 24bit),
// 256 for names with 256 in them and when no name was told, else the 16 ANSI colours (vt100,
// ansi, linux, xterm, ...).
ColourDepth depthForTerminal(const std::string& terminalType);

FitPlan planForViewer(const ViewerLook& look);

// "cells", "blocks" or "notice", for the log.
const char* lookName(const FitPlan& plan);
