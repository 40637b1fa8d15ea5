// The program's icon: the show's emblem (zudade.raw) cut to its badge and resampled to a
// square of size x size RGBA pixels (size 8 or more) with a box filter, so small icons are
// averaged down and large ones keep the emblem's square pixels with soft one-pixel seams.
#pragma once

#include <string>

#include "tools/rawconv/PngFile.h"

RgbaImage drawIcon(int size);

// Writes DIR/NxN/apps/salspura.png for every size a desktop theme looks for (16 to 512; 192
// and 512 are also the sizes an installable web page names in its manifest).
bool writeAllIcons(const std::string& folder, std::string& error);
