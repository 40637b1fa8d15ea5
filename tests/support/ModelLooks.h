// Reads a TerminalModel back in the show's terms: model colours as VGA colours (ANSI indexes
// swapped back, 24-bit values matched to the VGA palette) and terminal cells as CellLooks, so a
// test can compare what a terminal shows with the cells the show presented.
#pragma once

#include "cells/CellLook.h"
#include "tests/support/TerminalModel.h"

// The VGA colour 0-15 a model colour shows, or -1 (the default colour, or no VGA colour).
int vgaColourOf(int modelColour);

// The code page 437 byte drawn as a code point, or -1.
int cp437FromUnicode(uint32_t codePoint);

// The look of the terminal cell at (row, col); in compact layout the half blocks stand for two
// screen rows. A cell that cannot be read that way gives glyph 0xFFFF.
CellLook lookInModel(const TerminalModel& model, int row, int col, bool compact);
