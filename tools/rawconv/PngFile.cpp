/*
 * Reads any PNG as 8-bit RGBA and writes two kinds of PNG, all through libpng's simplified
 * png_image interface. Both readers let libpng take in the header, then share finishRead, which
 * refuses oversized images, asks for RGBA and decodes into the caller's buffer. writeVgaPng
 * enlarges each screen colour into a scale by scale block of palette indices and pairs them with a
 * 16-entry colour map built from vgaRgb. Every function reports failure as a message naming the
 * file, and frees the png_image on its failure paths.
 */
#include "tools/rawconv/PngFile.h"

#include <png.h>

#include <cstring>

#include "cells/VgaPalette.h"

namespace {

// Beyond this a picture is surely not meant for an 80x50 cell screen; refusing it keeps a
// hostile header from asking for gigabytes.
constexpr long long kMaxPixels = 64LL * 1024 * 1024;

// The rest of a read whose header libpng has taken in; path is what messages call the file.
bool finishRead(png_image& png, const std::string& path, RgbaImage& image, std::string& error) {
    // Widened before multiplying, so two 32-bit sides cannot wrap. 8192 x 8192 is exactly
    // kMaxPixels and passes; 8193 x 8192 is refused.
    if (static_cast<long long>(png.width) * png.height > kMaxPixels) {
        // The header read left libpng state in png that must be released when the read stops here.
        png_image_free(&png);
        error = path + " is too large (" + std::to_string(png.width) + " x " + std::to_string(png.height) + ")";
        return false;
    }
    // Set after the header is read, so libpng converts whatever the file holds to 8-bit RGBA.
    png.format = PNG_FORMAT_RGBA;
    image.width = static_cast<int>(png.width);
    image.height = static_cast<int>(png.height);
    // PNG_IMAGE_SIZE depends on the format just set: width x height x 4 bytes, so the format must
    // be set first.
    image.rgba.assign(PNG_IMAGE_SIZE(png), 0);
    // Stride 0 means rows packed at width x 4 bytes; no background colour is given, since alpha is
    // kept.
    if (png_image_finish_read(&png, nullptr, image.rgba.data(), 0, nullptr) == 0) {
        // The message is taken from png before the image is freed.
        error = "cannot decode " + path + ": " + png.message;
        png_image_free(&png);
        return false;
    }
    return true;
}

}  // namespace

bool readPng(const std::string& path, RgbaImage& image, std::string& error) {
    png_image png;
    // libpng's simplified interface expects a zeroed png_image with its version set before any
    // begin call.
    std::memset(&png, 0, sizeof png);
    png.version = PNG_IMAGE_VERSION;
    if (png_image_begin_read_from_file(&png, path.c_str()) == 0) {
        error = "cannot read " + path + " as PNG: " + png.message;
        return false;
    }
    return finishRead(png, path, image, error);
}

bool readPngMemory(const void* data, size_t size, const std::string& name, RgbaImage& image, std::string& error) {
    png_image png;
    std::memset(&png, 0, sizeof png);
    png.version = PNG_IMAGE_VERSION;
    if (png_image_begin_read_from_memory(&png, data, size) == 0) {
        error = "cannot read " + name + " as PNG: " + png.message;
        return false;
    }
    return finishRead(png, name, image, error);
}

bool writeVgaPng(const std::string& path, int width, int height, const std::vector<uint8_t>& colours, int scale,
                 std::string& error) {
    const int outWidth = width * scale;
    const int outHeight = height * scale;
    std::vector<uint8_t> indices(static_cast<size_t>(outWidth) * outHeight);
    for (int y = 0; y < outHeight; ++y) {
        for (int x = 0; x < outWidth; ++x) {
            // Output pixel (x, y) reads source pixel (x / scale, y / scale): with scale 3, (7, 4)
            // reads (2, 1). The & 15 keeps bytes above 15 inside the 16-entry map.
            indices[static_cast<size_t>(y) * outWidth + x] =
                colours[static_cast<size_t>(y / scale) * width + x / scale] & 15;
        }
    }
    // RGB triples in screen order, so a palette index equals the screen colour number.
    uint8_t colourMap[16 * 3];
    for (int i = 0; i < 16; ++i) {
        const Rgb rgb = vgaRgb(i);
        colourMap[i * 3] = rgb.r;
        colourMap[i * 3 + 1] = rgb.g;
        colourMap[i * 3 + 2] = rgb.b;
    }
    png_image png;
    std::memset(&png, 0, sizeof png);
    png.version = PNG_IMAGE_VERSION;
    png.width = static_cast<png_uint_32>(outWidth);
    png.height = static_cast<png_uint_32>(outHeight);
    png.format = PNG_FORMAT_RGB_COLORMAP;
    png.colormap_entries = 16;
    // Stride 0 again means packed rows; the colour map is passed as the last argument.
    if (png_image_write_to_file(&png, path.c_str(), 0, indices.data(), 0, colourMap) == 0) {
        error = "cannot write " + path + ": " + png.message;
        png_image_free(&png);
        return false;
    }
    return true;
}

bool writeRgbaPng(const std::string& path, const RgbaImage& image, std::string& error) {
    png_image png;
    std::memset(&png, 0, sizeof png);
    png.version = PNG_IMAGE_VERSION;
    png.width = static_cast<png_uint_32>(image.width);
    png.height = static_cast<png_uint_32>(image.height);
    png.format = PNG_FORMAT_RGBA;
    if (png_image_write_to_file(&png, path.c_str(), 0, image.rgba.data(), 0, nullptr) == 0) {
        error = "cannot write " + path + ": " + png.message;
        png_image_free(&png);
        return false;
    }
    return true;
}
