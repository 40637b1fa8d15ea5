// The show's VGA picture as pixels through a terminal graphics protocol (kitty or sixel), each
// VGA pixel a square of scale x scale, on a black canvas of whole terminal cells. The canvas is
// cut into tiles of whole cells (kitty: about 128 pixels wide; sixel: whole bands of rows a
// whole number of sixel rows high) and only tiles whose pixels changed are sent again; libchafa
// encodes each tile.
// Kitty tiles keep one image id each, so a tile sent again replaces its image instead of
// piling up. Limits: sixel colours are the nearest of xterm's fixed cube and greys (up to 10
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

    bool synchronizedOutput = true;
    // Tiles sent by the last encode (for measurements).
    int tilesSent = 0;

private:
    void releaseCanvases();
    void encodeTile(int band, int tile, std::string& out);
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
};
