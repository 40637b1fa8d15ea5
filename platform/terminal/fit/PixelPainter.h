// The show's VGA picture as pixels through a terminal graphics protocol (kitty or sixel), each
// VGA pixel a square of scale x scale, on a black canvas of whole terminal cells. The canvas is
// cut into bands of terminal rows and only bands whose pixels changed are sent again; libchafa
// encodes each band. Kitty bands keep one image id each, so a band sent again replaces its
// image instead of piling up. Limits: sixel colours are percentages (within 1% of the VGA
// colour); the canvas must stay off the terminal's last row (planFit sees to that).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/raster/VgaFont.h"
#include "platform/terminal/fit/FitMode.h"
#include "platform/terminal/fit/FitPlan.h"

class PixelPainter {
public:
    // Terminal rows per band: small enough that a change sends a fraction of the picture.
    static constexpr int kBandPixels = 48;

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
    // Bands sent by the last encode, and in all (for measurements).
    int bandsSent = 0;

private:
    void releaseBands();
    void encodeBand(int band, std::string& out);

    FitPlan plan_;
    PixelProtocol protocol_ = PixelProtocol::None;
    int cellWidth_ = 0;
    int cellHeight_ = 0;
    int bandRows_ = 1;
    int bands_ = 0;
    bool valid_ = false;
    std::vector<uint32_t> canvas_;
    std::vector<uint32_t> shown_;
    // One chafa canvas per band height in use (full bands and the last one).
    void* termInfo_ = nullptr;
    void* fullBand_ = nullptr;
    void* lastBand_ = nullptr;
};
