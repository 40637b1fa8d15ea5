// What the user asks of the terminal: how the picture fits (--fit) and which colours it is drawn
// in (--colours), and what the terminal answered when asked which pixel protocol and colours it
// has. Plain values; the choice between them is made by planFit and chooseColours. Kept here, not in
// the terminal port, because the command line of every build (the web's too) reads the words.
#pragma once

#include <string>

enum class FitMode { Auto, Cells, Wide, Blocks, Pixels };
enum class ColourMode { Auto, Ansi16, Ansi256, TrueColour, Vga };
enum class PixelProtocol { None, Kitty, Sixel };

// The option words, for messages and help: "auto", "cells", ...
const char* fitModeName(FitMode mode);
const char* colourModeName(ColourMode mode);
// False when word names no mode.
bool parseFitMode(const std::string& word, FitMode& mode);
bool parseColourMode(const std::string& word, ColourMode& mode);
