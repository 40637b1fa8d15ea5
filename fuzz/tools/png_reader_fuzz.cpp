// Fuzz target: any bytes as the PNG rawconv converts. Reading must fail with a message naming
// the file, or give a picture whose pixel buffer is exactly width x height x 4 bytes within the
// reader's size limit; the quantizer must then give one colour 0-15 per pixel.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "tools/rawconv/PngFile.h"
#include "tools/rawconv/Quantize.h"

namespace {

void check(bool ok) {
    if (!ok) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    RgbaImage image;
    std::string error;
    if (!readPngMemory(data, size, "input.png", image, error)) {
        check(error.find("input.png") != std::string::npos);
        return 0;
    }
    check(image.width > 0 && image.height > 0);
    const size_t pixels = static_cast<size_t>(image.width) * static_cast<size_t>(image.height);
    check(image.rgba.size() == pixels * 4);
    // Quantizing a picture the size of a screen is what rawconv does next; bigger ones only cost time.
    if (pixels > 256 * 256) return 0;
    const bool dither = size > 0 && (data[size - 1] & 1) != 0;
    const std::vector<uint8_t> colours = quantizeToVga(image, dither);
    check(colours.size() == pixels);
    for (uint8_t c : colours) check(c < 16);
    return 0;
}
