/*
 * Decodes a PNG file into 0xRRGGBB pixels with libpng. readPng opens the file and owns the
 * buffers, and decode reads into them with libpng transforms that turn every colour type into
 * 8-bit RGBA. Errors go through onError, which stores libpng's message in the caller's error
 * string and longjmps back to decode's setjmp. readPng then drops the fourth byte of each pixel.
 */
#include "PngRead.h"

#include <png.h>

#include <cstdio>

namespace {

void onError(png_structp png, png_const_charp message) {
    auto* error = static_cast<std::string*>(png_get_error_ptr(png));
    *error = message;
    png_longjmp(png, 1);
}

void onWarning(png_structp, png_const_charp) {}

// Everything with a destructor lives in the caller: libpng leaves by longjmp on errors.
bool decode(std::FILE* file, RgbImage& image, std::string& error, std::vector<uint8_t>& rgba,
            std::vector<png_bytep>& rows) {
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &error, onError, onWarning);
    png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
    if (info == nullptr) {
        png_destroy_read_struct(&png, nullptr, nullptr);
        error = "out of memory";
        return false;
    }
    // Nonzero when onError has jumped back; error already holds libpng's message.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        return false;
    }
    png_init_io(png, file);
    png_read_info(png, info);
    // Palette and low-depth grey expand to 8 bits, 16-bit samples are cut to 8, and grey becomes
    // RGB. A 0xFF fourth byte is added after each pixel without alpha, so every row is width * 4
    // bytes.
    png_set_expand(png);
    png_set_strip_16(png);
    png_set_gray_to_rgb(png);
    png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
    png_read_update_info(png, info);
    image.width = static_cast<int>(png_get_image_width(png, info));
    image.height = static_cast<int>(png_get_image_height(png, info));
    rgba.resize(static_cast<size_t>(image.width) * static_cast<size_t>(image.height) * 4);
    rows.resize(static_cast<size_t>(image.height));
    for (int y = 0; y < image.height; ++y)
        rows[static_cast<size_t>(y)] = rgba.data() + static_cast<size_t>(y) * image.width * 4;
    png_read_image(png, rows.data());
    png_read_end(png, nullptr);
    png_destroy_read_struct(&png, &info, nullptr);
    return true;
}

}  // namespace

bool readPng(const std::string& path, RgbImage& image, std::string& error) {
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) {
        error = path + ": cannot be opened";
        return false;
    }
    std::vector<uint8_t> rgba;
    std::vector<png_bytep> rows;
    const bool ok = decode(file, image, error, rgba, rows);
    // The file is closed on both paths, before the result is checked.
    std::fclose(file);
    if (!ok) return false;
    image.pixels.resize(static_cast<size_t>(image.width) * static_cast<size_t>(image.height));
    // Each pixel packs its first three bytes, so RGBA bytes AA 55 00 FF become 0xAA5500.
    for (size_t i = 0; i < image.pixels.size(); ++i)
        image.pixels[i] = (static_cast<uint32_t>(rgba[4 * i]) << 16) | (static_cast<uint32_t>(rgba[4 * i + 1]) << 8) |
                          rgba[4 * i + 2];
    return true;
}
