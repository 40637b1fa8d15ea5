/*
 * Assembles terminal control strings. The leave sequence undoes what the enter sequence set,
 * guarded by the same mode flags. The palette string is built from the VGA colour tables.
 */
#include "platform/terminal/TerminalModes.h"

#include <cstdio>

#include "cells/VgaPalette.h"

namespace {

std::string windowOp(int op, int a, int b) {
    char text[40];
    std::snprintf(text, sizeof text, "\x1b[%d;%d;%dt", op, a, b);
    return text;
}

}  // namespace

std::string probeSequence() {
    return "\x1b[?u\x1b[?2026$p\x1b[c";
}

std::string enterSequence(const TerminalModes& modes) {
    // CSI 22;0t saves the current title so that leaving (CSI 23;0t) brings it back; OSC 0 then
    // sets the new one.
    std::string out = "\x1b[22;0t\x1b]0;";
    // A control byte would end the title early or reach the terminal as a command.
    for (char ch : modes.title)
        if (static_cast<unsigned char>(ch) >= 0x20 && ch != 0x7F) out += ch;
    out += "\x1b\\";
    out += "\x1b[?1049h\x1b[?25l\x1b[?7l";
    if (modes.kittyKeyboard) out += "\x1b[>3u";
    if (modes.blackBackground) out += "\x1b]11;rgb:00/00/00\x1b\\";
    if (modes.vgaPalette) out += vgaPaletteSequence();
    if (modes.fullScreen) out += "\x1b[10;1t";
    // Rows come before columns, as CSI 8 takes height then width.
    if (modes.resize) out += windowOp(8, modes.wantedRows, modes.wantedCols);
    return out;
}

std::string leaveSequence(const TerminalModes& modes) {
    // Synchronized output is ended first so that a frame left open cannot hold back the bytes that
    // follow.
    std::string out = "\x1b[?2026l\x1b[0m";
    if (modes.kittyImages) out += "\x1b_Ga=d,d=A,q=2\x1b\\";
    if (modes.vgaPalette) out += "\x1b]104\x1b\\";
    // Kitty keeps one flag stack per screen: pop on the alternate screen before leaving it.
    if (modes.kittyKeyboard) out += "\x1b[<u";
    if (modes.blackBackground) out += "\x1b]111\x1b\\";
    if (modes.fullScreen) out += "\x1b[10;0t";
    if (modes.resize) out += windowOp(8, modes.foundRows, modes.foundCols);
    out += "\x1b[?7h\x1b[?25h\x1b[?1049l\x1b[23;0t";
    return out;
}

std::string reassertSequence() {
    return "\x1b[?1049h\x1b[?25l\x1b[?7l";
}

std::string vgaPaletteSequence() {
    std::string out = "\x1b]4";
    for (int ansi = 0; ansi < 16; ++ansi) {
        // Slots 0-15 each get the RGB of the VGA colour that vgaToAnsi pairs with them, written as
        // two hex digits per channel.
        const Rgb rgb = vgaRgb(vgaToAnsi(ansi));
        char entry[32];
        std::snprintf(entry, sizeof entry, ";%d;rgb:%02x/%02x/%02x", ansi, rgb.r, rgb.g, rgb.b);
        out += entry;
    }
    out += "\x1b\\";
    return out;
}
