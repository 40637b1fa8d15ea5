// Turning an RGBA picture into screen colours: each pixel takes the nearest VGA colour,
// optionally with Floyd-Steinberg error diffusion (left to right, top to bottom). Pixels
// less than half opaque become colour 0, the colour the show lets the background through;
// they neither take nor pass on diffused error.
#pragma once

#include <cstdint>
#include <vector>

#include "tools/rawconv/PngFile.h"

// Screen colour 0-15 nearest to (r, g, b) in plain squared RGB distance; on a tie the lower
// colour number wins. Components may lie outside 0-255.
int nearestVgaColour(int r, int g, int b);

std::vector<uint8_t> quantizeToVga(const RgbaImage& image, bool dither);
