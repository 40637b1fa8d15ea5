/*
 * Renders each recorded frame's cells into a one-byte-per-pixel buffer of colour indexes and saves
 * it as a 4-bit palette PNG. writeVgaPng writes into path plus ".part", lets encode drive libpng,
 * closes the file and hands the finished part file to commitPartFile; on any failure the part file
 * is removed. libpng errors reach encode's setjmp through onPngError's longjmp, carrying their
 * text in a PngFailure. PngFrameWriter keeps one pixel buffer sized for the scaled raster and
 * reuses it for every frame.
 */
#include "platform/capture/PngFrameWriter.h"

#include <png.h>

#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <cstring>

#include "cells/VgaPalette.h"
#include "platform/capture/FramePaths.h"
#include "platform/raster/CellRaster.h"

namespace {

// libpng's error pointer: a fixed array rather than a std::string, so nothing needing a destructor
// is skipped when libpng longjmps out.
struct PngFailure {
    char message[256];
};

// Copies the message, cut to 255 characters, then jumps back to the setjmp in encode; it never
// returns to libpng.
void onPngError(png_structp png, png_const_charp message) {
    auto* failure = static_cast<PngFailure*>(png_get_error_ptr(png));
    std::snprintf(failure->message, sizeof failure->message, "%s", message);
    png_longjmp(png, 1);
}

// Warnings are dropped; only errors end the encoding.
void onPngWarning(png_structp, png_const_charp) {}

// Kept free of objects with destructors: libpng leaves it by longjmp on errors.
bool encode(std::FILE* file, const uint8_t* indexes, int width, int height, PngFailure& failure) {
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &failure, onPngError, onPngWarning);
    if (png == nullptr) {
        std::snprintf(failure.message, sizeof failure.message, "out of memory");
        return false;
    }
    png_infop info = png_create_info_struct(png);
    // setjmp returns non-zero when onPngError jumps back, so a failed info struct and any later
    // libpng error both free the write struct and report false.
    if (info == nullptr || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_init_io(png, file);
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 4,
                 PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_color palette[16];
    for (int c = 0; c < 16; ++c) {
        const Rgb rgb = vgaRgb(c);
        palette[c] = png_color{rgb.r, rgb.g, rgb.b};
    }
    png_set_PLTE(png, info, palette, 16);
    png_write_info(png, info);
    // One byte a pixel in memory, two pixels a byte in the file.
    png_set_packing(png);
    // Row y starts y * width bytes in; the offset is computed in size_t rather than int.
    for (int y = 0; y < height; ++y) png_write_row(png, indexes + static_cast<size_t>(y) * static_cast<size_t>(width));
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return true;
}

}  // namespace

bool writeVgaPng(const std::string& path, const uint8_t* indexes, int width, int height, std::string& error) {
    const std::string part = path + ".part";
    std::FILE* file = std::fopen(part.c_str(), "wb");
    if (file == nullptr) {
        error = part + ": " + std::strerror(errno);
        return false;
    }
    PngFailure failure{};
    // Cleared so that a non-zero errno after encode comes from the encoding; it is read before
    // fclose can change it.
    errno = 0;
    const bool encoded = encode(file, indexes, width, height, failure);
    // libpng reports a failed write only as "Write Error"; the system's reason says more.
    const int encodeErrno = errno;
    const bool closed = std::fclose(file) == 0;
    // A failed encode reports libpng's message plus the system reason when there is one, e.g.
    // "out.png: Write Error: No space left on device"; a failed close reports fclose's errno.
    if (!encoded || !closed) {
        if (!encoded)
            error = path + ": " + failure.message +
                    (encodeErrno != 0 ? std::string(": ") + std::strerror(encodeErrno) : "");
        else
            error = path + ": " + std::strerror(errno);
        std::remove(part.c_str());
        return false;
    }
    return commitPartFile(path, error);
}

PngFrameWriter::PngFrameWriter(const std::string& dir, const VgaFont& font, int scale)
    : dir_(dir), font_(font), scale_(scale < 1 ? 1 : scale) {
    // One byte per pixel of the scaled raster; scale is raised to at least 1, never lowered.
    pixels_.resize(static_cast<size_t>(kRasterWidth * scale_) * static_cast<size_t>(kRasterHeight * scale_));
}

bool PngFrameWriter::write(const RecordedFrame& frame) {
    // The first error sticks: every later frame returns false without writing.
    if (!error_.empty()) return false;
    const int width = kRasterWidth * scale_;
    rasterizeCells(frame.cells, font_, vgaIndexPalette(), pixels_.data(), width, scale_);
    return writeVgaPng(framePath(dir_, frame.index, "png"), pixels_.data(), width, kRasterHeight * scale_, error_);
}
