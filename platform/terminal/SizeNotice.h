// The notice shown instead of the picture when the terminal is smaller than 80x25: a few
// centred lines naming the size needed and the size there is, in the terminal's own colours,
// cut to fit however small the terminal is. Pure: sizes in, bytes out.
#pragma once

#include <string>
#include <vector>

// The notice's lines for a terminal of cols x rows.
std::vector<std::string> sizeNoticeLines(int cols, int rows);

// Appends the bytes that clear the terminal and draw the notice centred on it.
void encodeSizeNotice(int cols, int rows, bool synchronizedOutput, std::string& out);
