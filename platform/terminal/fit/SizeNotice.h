// The notice shown instead of the picture when the terminal is too small for it (20x6 for the
// fitted picture, 80x50 when only the show's own cells will do): a few
// centred lines naming the size needed and the size there is, light grey on the show's black
// over the whole terminal, cut to fit however small the terminal is. Pure: sizes in, bytes out.
#pragma once

#include <string>
#include <vector>

#include "cells/FrameEncoder.h"

// The notice's lines for a terminal of cols x rows; cellsOnly: the show's 80x50 cells were asked for.
// wide: the same cells two columns each were asked for (160x50).
std::vector<std::string> sizeNoticeLines(int cols, int rows, bool cellsOnly = false, bool wide = false);

// Appends the bytes that paint the whole terminal black and draw the notice centred on it.
void encodeSizeNotice(int cols, int rows, bool synchronizedOutput, ColourDepth depth, std::string& out,
                      bool cellsOnly = false, bool wide = false);
