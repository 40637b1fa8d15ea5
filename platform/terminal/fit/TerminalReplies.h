// The questions asked at start-up about pixels and colours, and what the answers mean: the
// kitty graphics query (a 1x1 image the terminal only checks), XTGETTCAP for RGB, DECRQSS of an
// SGR with a 24-bit colour, XTSMGRAPHICS for the largest sixel image, and the DA1 list (4 = sixel). Pure: bytes in,
// findings out. A terminal that does not answer is taken to have none of them; a reply cut off is ignored.
#pragma once

#include <string>

#include "cells/FitMode.h"

struct TerminalFindings {
    bool kittyGraphics = false;
    bool sixel = false;
    bool trueColour = false;
    bool answered = false;
    // The largest sixel image the terminal takes (XTSMGRAPHICS), 0 when it did not say.
    int sixelMaxWidth = 0;
    int sixelMaxHeight = 0;
};

class TerminalReplies {
public:
    // The questions, to be sent before the DA1 that ends every probe. Without pixelQuery the
    // graphics query is left out (multiplexers take APC strings for titles).
    static std::string questions(bool pixelQuery);

    // Takes bytes the terminal sent (replies and keys mixed); keeps at most kMaxBytes.
    void feed(const char* data, size_t size);
    TerminalFindings findings() const;
    // The column of the last cursor position report (CSI row ; column R), 0 when none came.
    int cursorColumn() const;

    static constexpr size_t kMaxBytes = 8192;

private:
    std::string bytes_;
};

// The protocol a terminal's findings allow; kitty first, it takes whole frames cheaply.
PixelProtocol protocolOf(const TerminalFindings& findings);
// The colours to draw in: the choice itself unless auto; auto takes COLORTERM (truecolor,
// 24bit), then the terminal's answers, else 256.
ColourMode chooseColours(ColourMode asked, const std::string& colourTerm, const TerminalFindings& findings);
