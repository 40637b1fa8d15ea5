#include "platform/terminal/fit/PixelPainter.h"

#include <chafa.h>
#include <zlib.h>

#include <cstring>

#include "cells/CursorMove.h"
#include "cells/VgaPalette.h"
#include "platform/raster/CellRaster.h"

namespace {

constexpr uint32_t kOpaqueBlack = 0xFF000000U;
// Kitty takes a payload in chunks of at most this many base64 bytes.
constexpr size_t kKittyChunk = 4096;

void appendBase64(const uint8_t* data, size_t size, std::string& out) {
    static const char kDigits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    size_t i = 0;
    for (; i + 3 <= size; i += 3) {
        const uint32_t v = uint32_t{data[i]} << 16 | uint32_t{data[i + 1]} << 8 | data[i + 2];
        out += kDigits[v >> 18];
        out += kDigits[(v >> 12) & 63];
        out += kDigits[(v >> 6) & 63];
        out += kDigits[v & 63];
    }
    if (i < size) {
        const uint32_t v = uint32_t{data[i]} << 16 | (i + 1 < size ? uint32_t{data[i + 1]} << 8 : 0);
        out += kDigits[v >> 18];
        out += kDigits[(v >> 12) & 63];
        out += i + 1 < size ? kDigits[(v >> 6) & 63] : '=';
        out += '=';
    }
}

ChafaCanvas* newBandCanvas(PixelProtocol protocol, int cols, int rows, int cellWidth, int cellHeight) {
    ChafaCanvasConfig* config = chafa_canvas_config_new();
    chafa_canvas_config_set_pixel_mode(
        config, protocol == PixelProtocol::Kitty ? CHAFA_PIXEL_MODE_KITTY : CHAFA_PIXEL_MODE_SIXELS);
    chafa_canvas_config_set_geometry(config, cols, rows);
    chafa_canvas_config_set_cell_geometry(config, cellWidth, cellHeight);
    // Kitty takes the pixels as they are. Sixel needs a palette, and chafa's own one, fitted to
    // each image, merges and shifts rare colours (a few white pixels come out grey); the fixed
    // cube and greys give every VGA colour the same register everywhere, at most 10 levels off.
    chafa_canvas_config_set_canvas_mode(
        config, protocol == PixelProtocol::Kitty ? CHAFA_CANVAS_MODE_TRUECOLOR : CHAFA_CANVAS_MODE_INDEXED_240);
    chafa_canvas_config_set_dither_mode(config, CHAFA_DITHER_MODE_NONE);
    chafa_canvas_config_set_preprocessing_enabled(config, FALSE);
    ChafaCanvas* canvas = chafa_canvas_new(config);
    chafa_canvas_config_unref(config);
    return canvas;
}

}  // namespace

PixelPainter::~PixelPainter() {
    releaseCanvases();
    if (termInfo_ != nullptr) chafa_term_info_unref(static_cast<ChafaTermInfo*>(termInfo_));
}

const char* PixelPainter::kittyDeleteAll() {
    return "\x1b_Ga=d,d=A,q=2\x1b\\";
}

void PixelPainter::releaseCanvases() {
    for (const TileCanvas& t : canvases_) chafa_canvas_unref(static_cast<ChafaCanvas*>(t.canvas));
    canvases_.clear();
}

void* PixelPainter::canvasFor(int cols, int rows) {
    for (const TileCanvas& t : canvases_)
        if (t.cols == cols && t.rows == rows) return t.canvas;
    void* canvas = newBandCanvas(protocol_, cols, rows, cellWidth_, cellHeight_);
    canvases_.push_back(TileCanvas{cols, rows, canvas});
    return canvas;
}

void PixelPainter::configure(const FitPlan& plan, PixelProtocol protocol, int cellWidth, int cellHeight) {
    releaseCanvases();
    if (termInfo_ == nullptr) {
        // The fallback knows every protocol's sequences; which one is used is the canvas's choice.
        termInfo_ = chafa_term_db_get_fallback_info(chafa_term_db_get_default());
    }
    plan_ = plan;
    protocol_ = protocol;
    cellWidth_ = cellWidth;
    cellHeight_ = cellHeight;
    // A band is a whole number of sixel rows (6 pixels) as well as of cells: a band that ended
    // inside a sixel row would be padded, and its padding would paint over the next band.
    int unit = 1;
    while ((unit * cellHeight_) % 6 != 0) ++unit;
    bandRows_ = unit;
    while ((bandRows_ + unit) * cellHeight_ <= kBandPixels) bandRows_ += unit;
    bands_ = (plan.height + bandRows_ - 1) / bandRows_;
    // Sixel images carry their palette, a few kilobytes: sixel tiles are whole bands. Kitty
    // takes the canvas whole.
    tileCols_ = plan.width;
    if (protocol == PixelProtocol::Kitty) bandRows_ = plan.height;
    if (bandRows_ < 1) bandRows_ = 1;
    if (tileCols_ < 1) tileCols_ = 1;
    tiles_ = (plan.width + tileCols_ - 1) / tileCols_;
    canvas_.assign(static_cast<size_t>(plan.canvasWidth) * static_cast<size_t>(plan.canvasHeight), kOpaqueBlack);
    shown_.assign(canvas_.size(), 0);
    valid_ = false;
}

void PixelPainter::encodeTile(int band, int tile, std::string& out) {
    const int firstRow = band * bandRows_;
    const int firstCol = tile * tileCols_;
    const int rows = firstRow + bandRows_ <= plan_.height ? bandRows_ : plan_.height - firstRow;
    const int cols = firstCol + tileCols_ <= plan_.width ? tileCols_ : plan_.width - firstCol;
    auto* canvas = static_cast<ChafaCanvas*>(canvasFor(cols, rows));
    const size_t top = static_cast<size_t>(firstRow) * static_cast<size_t>(cellHeight_);
    const size_t left = static_cast<size_t>(firstCol) * static_cast<size_t>(cellWidth_);
    const uint32_t* pixels = canvas_.data() + top * static_cast<size_t>(plan_.canvasWidth) + left;
    // The tile is exactly the canvas's pixel size, so chafa copies pixels rather than scaling.
    chafa_canvas_draw_all_pixels(canvas, CHAFA_PIXEL_BGRA8_UNASSOCIATED, reinterpret_cast<const guint8*>(pixels),
                                 cols * cellWidth_, rows * cellHeight_, plan_.canvasWidth * 4);
    GString* printed = chafa_canvas_print(canvas, static_cast<ChafaTermInfo*>(termInfo_));
    if (protocol_ == PixelProtocol::Sixel) {
        // Chafa leaves black (its palette's first entry) unpainted, and a sixel image shows what
        // was there through its unpainted pixels: the cells under the tile are erased first,
        // which takes the old image away with them.
        out += "\x1b[48;5;16m";
        for (int r = 0; r < rows; ++r) {
            appendCursorMove(out, -1, -1, plan_.originRow + firstRow + r, plan_.originCol + firstCol);
            out += "\x1b[" + std::to_string(cols) + "X";
        }
    }
    appendCursorMove(out, -1, -1, plan_.originRow + firstRow, plan_.originCol + firstCol);
    std::string image(printed->str, printed->len);
    g_string_free(printed, TRUE);
    out += image;
}

void PixelPainter::encodeKitty(std::string& out) {
    const size_t pixels = canvas_.size();
    rgb_.resize(pixels * 3);
    for (size_t i = 0; i < pixels; ++i) {
        const uint32_t p = canvas_[i];
        rgb_[3 * i] = static_cast<uint8_t>(p >> 16);
        rgb_[3 * i + 1] = static_cast<uint8_t>(p >> 8);
        rgb_[3 * i + 2] = static_cast<uint8_t>(p);
    }
    // The picture is flat colours: the fastest level already packs it tens of times smaller,
    // and the terminal inflates it faster than it would read the raw pixels.
    uLongf packedSize = compressBound(static_cast<uLong>(rgb_.size()));
    packed_.resize(packedSize);
    if (compress2(packed_.data(), &packedSize, rgb_.data(), static_cast<uLong>(rgb_.size()), 1) != Z_OK) return;
    std::string payload;
    appendBase64(packed_.data(), packedSize, payload);
    appendCursorMove(out, -1, -1, plan_.originRow, plan_.originCol);
    // The same image and placement id every frame: the terminal replaces the picture where
    // it stands. Quiet (q=2), as an id would otherwise make it answer every image; the cursor
    // stays where it was (C=1).
    const std::string keys = "a=T,f=24,o=z,s=" + std::to_string(plan_.canvasWidth) +
                             ",v=" + std::to_string(plan_.canvasHeight) + ",i=" + std::to_string(kKittyImageId) +
                             ",p=1,C=1,q=2,z=" + std::to_string(kKittyBelowColouredCells) + ",";
    size_t at = 0;
    do {
        out += "\x1b_G";
        if (at == 0) out += keys;
        out += at + kKittyChunk >= payload.size() ? "m=0;" : "m=1;";
        out.append(payload, at, kKittyChunk);
        out += "\x1b\\";
        at += kKittyChunk;
    } while (at < payload.size());
}

void PixelPainter::encode(const uint16_t* cells, const VgaFont& font, std::string& out) {
    tilesSent = 0;
    if (bands_ == 0 || tiles_ == 0) return;
    uint32_t* picture = canvas_.data() +
                        static_cast<size_t>(plan_.pictureTop) * static_cast<size_t>(plan_.canvasWidth) +
                        plan_.pictureLeft;
    if (plan_.scale >= 1) {
        rasterizeCells(cells, font, vgaArgbPalette(), picture, plan_.canvasWidth, plan_.scale);
    } else {
        // Shrunk: every picture pixel takes the source pixel its centre falls on.
        full_.resize(static_cast<size_t>(kRasterWidth) * kRasterHeight);
        rasterizeCells(cells, font, vgaArgbPalette(), full_.data(), kRasterWidth, 1);
        for (int y = 0; y < plan_.pictureHeight; ++y) {
            const size_t sy = static_cast<size_t>((2 * y + 1) * kRasterHeight / (2 * plan_.pictureHeight));
            uint32_t* row = picture + static_cast<size_t>(y) * static_cast<size_t>(plan_.canvasWidth);
            for (int x = 0; x < plan_.pictureWidth; ++x)
                row[x] = full_[sy * kRasterWidth +
                               static_cast<size_t>((2 * x + 1) * kRasterWidth / (2 * plan_.pictureWidth))];
        }
    }
    // Kitty holds back what comes inside synchronized output only up to a limit, which a frame of
    // many tiles passes: only small frames are wrapped.
    std::string body;
    if (protocol_ == PixelProtocol::Kitty) {
        if (valid_ && std::memcmp(canvas_.data(), shown_.data(), canvas_.size() * sizeof(uint32_t)) == 0) return;
        encodeKitty(body);
        shown_ = canvas_;
        valid_ = true;
        tilesSent = 1;
        const bool wrap = synchronizedOutput && body.size() <= kSynchronizedLimit;
        if (wrap) out += "\x1b[?2026h";
        out += body;
        if (wrap) out += "\x1b[?2026l";
        return;
    }
    for (int band = 0; band < bands_; ++band) {
        const int y0 = band * bandRows_ * cellHeight_;
        const int y1 = (band + 1) * bandRows_ * cellHeight_ < plan_.canvasHeight ? (band + 1) * bandRows_ * cellHeight_
                                                                                 : plan_.canvasHeight;
        for (int tile = 0; tile < tiles_; ++tile) {
            const int x0 = tile * tileCols_ * cellWidth_;
            const int x1 = (tile + 1) * tileCols_ * cellWidth_ < plan_.canvasWidth ? (tile + 1) * tileCols_ * cellWidth_
                                                                                   : plan_.canvasWidth;
            bool changed = !valid_;
            for (int y = y0; y < y1 && !changed; ++y) {
                const size_t at = static_cast<size_t>(y) * static_cast<size_t>(plan_.canvasWidth) + x0;
                changed = std::memcmp(canvas_.data() + at, shown_.data() + at, static_cast<size_t>(x1 - x0) * 4) != 0;
            }
            if (!changed) continue;
            encodeTile(band, tile, body);
            for (int y = y0; y < y1; ++y) {
                const size_t at = static_cast<size_t>(y) * static_cast<size_t>(plan_.canvasWidth) + x0;
                std::memcpy(shown_.data() + at, canvas_.data() + at, static_cast<size_t>(x1 - x0) * 4);
            }
            ++tilesSent;
        }
    }
    valid_ = true;
    if (body.empty()) return;
    const bool wrap = synchronizedOutput && body.size() <= kSynchronizedLimit;
    if (wrap) out += "\x1b[?2026h";
    out += body;
    if (wrap) out += "\x1b[?2026l";
}
