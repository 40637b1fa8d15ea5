// Turning an RGBA picture into screen colours: each pixel takes the nearest VGA colour,
// optionally with Floyd-Steinberg error diffusion (left to right, top to bottom). Pixels
// less than half opaque become colour 0, the colour the show lets the background through;
// they neither take nor pass on diffused error.
#pragma once

#include <cstdint>
#include <vector>

#include "tools/rawconv/PngFile.h"

std::vector<uint8_t> quantizeToVga(const RgbaImage& image, bool dither);
