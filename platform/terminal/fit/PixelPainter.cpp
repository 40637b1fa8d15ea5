#include "platform/terminal/fit/PixelPainter.h"

#include <chafa.h>

#include <cstring>

#include "cells/CursorMove.h"
#include "cells/VgaPalette.h"
#include "platform/raster/CellRaster.h"

namespace {

constexpr uint32_t kOpaqueBlack = 0xFF000000U;
// Kitty image ids of the bands start here, clear of ids other programs in the terminal use.
constexpr int kFirstImageId = 0x5A1500;

ChafaCanvas* newBandCanvas(PixelProtocol protocol, int cols, int rows, int cellWidth, int cellHeight) {
    ChafaCanvasConfig* config = chafa_canvas_config_new();
    chafa_canvas_config_set_pixel_mode(
        config, protocol == PixelProtocol::Kitty ? CHAFA_PIXEL_MODE_KITTY : CHAFA_PIXEL_MODE_SIXELS);
    chafa_canvas_config_set_geometry(config, cols, rows);
    chafa_canvas_config_set_cell_geometry(config, cellWidth, cellHeight);
    chafa_canvas_config_set_canvas_mode(config, CHAFA_CANVAS_MODE_TRUECOLOR);
    chafa_canvas_config_set_dither_mode(config, CHAFA_DITHER_MODE_NONE);
    chafa_canvas_config_set_preprocessing_enabled(config, FALSE);
    ChafaCanvas* canvas = chafa_canvas_new(config);
    chafa_canvas_config_unref(config);
    return canvas;
}

}  // namespace

PixelPainter::~PixelPainter() {
    releaseBands();
    if (termInfo_ != nullptr) chafa_term_info_unref(static_cast<ChafaTermInfo*>(termInfo_));
}

const char* PixelPainter::kittyDeleteAll() {
    return "\x1b_Ga=d,d=A,q=2\x1b\\";
}

void PixelPainter::releaseBands() {
    if (fullBand_ != nullptr) chafa_canvas_unref(static_cast<ChafaCanvas*>(fullBand_));
    if (lastBand_ != nullptr) chafa_canvas_unref(static_cast<ChafaCanvas*>(lastBand_));
    fullBand_ = nullptr;
    lastBand_ = nullptr;
}

void PixelPainter::configure(const FitPlan& plan, PixelProtocol protocol, int cellWidth, int cellHeight) {
    releaseBands();
    if (termInfo_ == nullptr) {
        // The fallback knows every protocol's sequences; which one is used is the canvas's choice.
        termInfo_ = chafa_term_db_get_fallback_info(chafa_term_db_get_default());
    }
    plan_ = plan;
    protocol_ = protocol;
    cellWidth_ = cellWidth;
    cellHeight_ = cellHeight;
    bandRows_ = kBandPixels / cellHeight_;
    if (bandRows_ < 1) bandRows_ = 1;
    bands_ = (plan.height + bandRows_ - 1) / bandRows_;
    canvas_.assign(static_cast<size_t>(plan.canvasWidth) * static_cast<size_t>(plan.canvasHeight), kOpaqueBlack);
    shown_.assign(canvas_.size(), 0);
    fullBand_ = newBandCanvas(protocol, plan.width, bandRows_, cellWidth, cellHeight);
    const int lastRows = plan.height - (bands_ - 1) * bandRows_;
    lastBand_ = newBandCanvas(protocol, plan.width, lastRows, cellWidth, cellHeight);
    valid_ = false;
}

void PixelPainter::encodeBand(int band, std::string& out) {
    const int firstRow = band * bandRows_;
    const bool last = band == bands_ - 1;
    auto* canvas = static_cast<ChafaCanvas*>(last ? lastBand_ : fullBand_);
    const int rows = last ? plan_.height - firstRow : bandRows_;
    const int top = firstRow * cellHeight_;
    const uint32_t* pixels = canvas_.data() + static_cast<size_t>(top) * static_cast<size_t>(plan_.canvasWidth);
    // The band is exactly the canvas's pixel size, so chafa copies pixels rather than scaling.
    chafa_canvas_draw_all_pixels(canvas, CHAFA_PIXEL_BGRA8_UNASSOCIATED, reinterpret_cast<const guint8*>(pixels),
                                 plan_.canvasWidth, rows * cellHeight_, plan_.canvasWidth * 4);
    GString* printed = chafa_canvas_print(canvas, static_cast<ChafaTermInfo*>(termInfo_));
    appendCursorMove(out, -1, -1, plan_.originRow + firstRow, plan_.originCol);
    std::string image(printed->str, printed->len);
    g_string_free(printed, TRUE);
    if (protocol_ == PixelProtocol::Kitty) {
        // The band's own id: sending it again replaces the image and its placement. Quiet, as
        // an id would otherwise make the terminal answer every image.
        const std::string keys = "i=" + std::to_string(kFirstImageId + band) + ",q=2,";
        if (image.rfind("\x1b_G", 0) == 0) image.insert(3, keys);
    }
    out += image;
}

void PixelPainter::encode(const uint16_t* cells, const VgaFont& font, std::string& out) {
    bandsSent = 0;
    if (bands_ == 0) return;
    uint32_t* picture = canvas_.data() + static_cast<size_t>(plan_.pictureTop) * static_cast<size_t>(plan_.canvasWidth) +
                        plan_.pictureLeft;
    rasterizeCells(cells, font, vgaArgbPalette(), picture, plan_.canvasWidth, plan_.scale);
    const size_t start = out.size();
    if (synchronizedOutput) out += "\x1b[?2026h";
    const size_t body = out.size();
    const size_t bandPixels = static_cast<size_t>(bandRows_) * static_cast<size_t>(cellHeight_) *
                              static_cast<size_t>(plan_.canvasWidth);
    for (int band = 0; band < bands_; ++band) {
        const size_t from = static_cast<size_t>(band) * bandPixels;
        const size_t size = (band == bands_ - 1 ? canvas_.size() - from : bandPixels);
        if (valid_ && std::memcmp(canvas_.data() + from, shown_.data() + from, size * 4) == 0) continue;
        encodeBand(band, out);
        std::memcpy(shown_.data() + from, canvas_.data() + from, size * 4);
        ++bandsSent;
    }
    valid_ = true;
    if (out.size() == body)
        out.resize(start);
    else if (synchronizedOutput)
        out += "\x1b[?2026l";
}
