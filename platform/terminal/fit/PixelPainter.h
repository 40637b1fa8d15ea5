// The show's VGA picture as pixels through a terminal graphics protocol (kitty or sixel), each
// VGA pixel a square of scale x scale, on a black canvas of whole terminal cells. The canvas is
// cut into tiles of whole cells (kitty: about 128 pixels wide; sixel: whole bands of rows a
// whole number of sixel rows high) and only tiles whose pixels changed are sent again; libchafa
// encodes each tile.
// Kitty gets the whole canvas as one image (24-bit, zlib-compressed, one id and one placement):
// a changed frame replaces it in place, nothing piles up, and it sits under the cells that
// have a background colour of their own, so text written over it (the display line) stays
// readable. Cells under it must keep the default background. Limits: sixel colours are the nearest of xterm's fixed cube and greys (up to 10
// levels from VGA); the canvas must stay off the terminal's last row (planFit sees to that).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/raster/VgaFont.h"
#include "cells/FitMode.h"
#include "platform/terminal/fit/FitPlan.h"

class PixelPainter {
public:
    // Tiles are at most this many pixels high (or one sixel-aligned unit of rows, if more) and
    // about this wide: small enough that a change sends a fraction of the picture, big enough
    // that the protocol's own overhead stays small.
    static constexpr int kBandPixels = 48;
    static constexpr int kTilePixels = 128;
    // Frames up to this size are wrapped in synchronized output.
    static constexpr size_t kSynchronizedLimit = 256 * 1024;

    PixelPainter() = default;
    ~PixelPainter();
    PixelPainter(const PixelPainter&) = delete;
    PixelPainter& operator=(const PixelPainter&) = delete;

    void configure(const FitPlan& plan, PixelProtocol protocol, int cellWidth, int cellHeight);
    // Forgets what the terminal shows: every band is sent with the next frame.
    void invalidate() { valid_ = false; }
    // Appends the bytes that bring the terminal from the last frame sent to these cells.
    void encode(const uint16_t* cells, const VgaFont& font, std::string& out);

    // Kitty: deletes every image this program placed (for a repaint and the way out).
    static const char* kittyDeleteAll();
    // Kitty: the picture's id, and the z-index that puts it under coloured cells.
    static constexpr int kKittyImageId = 0x5A1500;
    static constexpr int kKittyBelowColouredCells = -1073741825;

    bool synchronizedOutput = true;
    // Tiles sent by the last encode (for measurements).
    int tilesSent = 0;

private:
    void releaseCanvases();
    void encodeTile(int band, int tile, std::string& out);
    void encodeKitty(std::string& out);
    // The chafa canvas for a tile of cols x rows cells, made once.
    void* canvasFor(int cols, int rows);

    FitPlan plan_;
    PixelProtocol protocol_ = PixelProtocol::None;
    int cellWidth_ = 0;
    int cellHeight_ = 0;
    int bandRows_ = 1;
    int bands_ = 0;
    int tileCols_ = 1;
    int tiles_ = 0;
    bool valid_ = false;
    std::vector<uint32_t> canvas_;
    std::vector<uint32_t> shown_;
    // The whole 640x400 picture, when it is shrunk into the canvas.
    std::vector<uint32_t> full_;
    void* termInfo_ = nullptr;
    // Chafa canvases by tile size in cells (full tiles, the last column, the last band).
    struct TileCanvas {
        int cols;
        int rows;
        void* canvas;
    };
    std::vector<TileCanvas> canvases_;
    // Kitty: the canvas as RGB, compressed.
    std::vector<uint8_t> rgb_;
    std::vector<uint8_t> packed_;
};
