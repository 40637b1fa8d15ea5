/*
 * Scales the raster onto a grid of 8x8-pixel cells and keeps each cell's fitted symbol current.
 * Axis::build precomputes, for each output pixel on one axis, the source pixels it covers and by
 * how much, and scaleCell combines both axes to average one cell. Each frame needs gather, then
 * the batch fitted, then scatter; cells serves the result, reducing a depth on its first request.
 */
#include "platform/serve/GridFit.h"

#include <algorithm>

#include "platform/raster/CellRaster.h"

namespace {

constexpr int kBlock = SymbolBatch::kBlock;
constexpr int kGlyph = 8;
// The most source rows one cell's eight pixel rows can cover (a grid one cell high).
constexpr int kMaxSourceRows = kRasterHeight;

size_t depthIndex(ColourDepth depth) {
    return static_cast<size_t>(depth);
}

}  // namespace

void GridFit::Axis::build(int sourcePixels_, int cells) {
    sourcePixels = sourcePixels_;
    const int n = cells * kBlock;
    first.assign(static_cast<size_t>(n), 0);
    count.assign(static_cast<size_t>(n), 0);
    offset.assign(static_cast<size_t>(n), 0);
    weight.clear();
    // Source pixel i spans [i * n, (i + 1) * n) and output pixel j spans [j * S, (j + 1) * S):
    // the weight is their overlap, and each output's weights sum to S.
    const int64_t s = sourcePixels;
    // Example: S = 3 source pixels onto n = 2 outputs. Output 0 spans [0, 3): source 0 ([0, 2))
    // weighs 2 and source 1 ([2, 4)) weighs 1. Output 1 spans [3, 6): source 1 weighs 1 and source
    // 2 weighs 2. Both sum to 3.
    for (int j = 0; j < n; ++j) {
        const int64_t from = j * s;
        const int64_t to = (j + 1) * s;
        const int lo = static_cast<int>(from / n);
        const int hi = static_cast<int>((to - 1) / n);
        first[static_cast<size_t>(j)] = lo;
        count[static_cast<size_t>(j)] = hi - lo + 1;
        offset[static_cast<size_t>(j)] = static_cast<int>(weight.size());
        for (int i = lo; i <= hi; ++i) {
            const int64_t overlap =
                std::min<int64_t>(to, (i + 1) * int64_t{n}) - std::max<int64_t>(from, i * int64_t{n});
            weight.push_back(static_cast<uint32_t>(overlap));
        }
    }
    // A cell's source span runs from its first output pixel's first source pixel to its last
    // output pixel's last one; gather divides it by 8 to find the show cells feeding it.
    sourceFirst.assign(static_cast<size_t>(cells), 0);
    sourceLast.assign(static_cast<size_t>(cells), 0);
    for (int c = 0; c < cells; ++c) {
        const size_t j0 = static_cast<size_t>(c) * kBlock;
        const size_t j1 = j0 + kBlock - 1;
        sourceFirst[static_cast<size_t>(c)] = first[j0];
        sourceLast[static_cast<size_t>(c)] = first[j1] + count[j1] - 1;
    }
}

// Sizes below 1 become 1, and exact_ starts as default cells; fresh_ makes the first frame replace
// every one.
GridFit::GridFit(int width, int height) : width_(std::max(1, width)), height_(std::max(1, height)) {
    across_.build(kRasterWidth, width_);
    down_.build(kRasterHeight, height_);
    exact_.assign(static_cast<size_t>(width_) * static_cast<size_t>(height_), SymbolCell{});
}

void GridFit::scaleCell(const uint32_t* raster, int col, int row, uint32_t* out) const {
    const int x0 = across_.sourceFirst[static_cast<size_t>(col)];
    const int x1 = across_.sourceLast[static_cast<size_t>(col)];
    const int y0 = down_.sourceFirst[static_cast<size_t>(row)];
    const int y1 = down_.sourceLast[static_cast<size_t>(row)];
    // A cell over one colour is that colour: no arithmetic.
    const uint32_t corner = raster[static_cast<size_t>(y0) * kRasterWidth + static_cast<size_t>(x0)];
    bool uniform = true;
    for (int y = y0; y <= y1 && uniform; ++y) {
        const uint32_t* line = raster + static_cast<size_t>(y) * kRasterWidth;
        for (int x = x0; x <= x1; ++x)
            if (line[x] != corner) {
                uniform = false;
                break;
            }
    }
    if (uniform) {
        std::fill(out, out + SymbolBatch::kPixels, corner | 0xFF000000U);
        return;
    }
    // Across first, for every source row the cell reaches, then down.
    static thread_local uint32_t across[kMaxSourceRows][kBlock][3];
    // Sums stay unnormalized: each is the channel times the across weights, at most 255 times the
    // raster width.
    for (int y = y0; y <= y1; ++y) {
        const uint32_t* line = raster + static_cast<size_t>(y) * kRasterWidth;
        for (int k = 0; k < kBlock; ++k) {
            const size_t j = static_cast<size_t>(col) * kBlock + static_cast<size_t>(k);
            const uint32_t* w = across_.weight.data() + across_.offset[j];
            const int first = across_.first[j];
            uint32_t r = 0;
            uint32_t g = 0;
            uint32_t b = 0;
            for (int t = 0; t < across_.count[j]; ++t) {
                const uint32_t p = line[first + t];
                r += w[t] * ((p >> 16) & 0xFF);
                g += w[t] * ((p >> 8) & 0xFF);
                b += w[t] * (p & 0xFF);
            }
            across[y - y0][k][0] = r;
            across[y - y0][k][1] = g;
            across[y - y0][k][2] = b;
        }
    }
    // Dividing by the product of both lengths undoes both weightings; with a 640x400 raster the
    // largest sum, 255 x 640 x 400, fits uint32_t.
    const uint32_t total = static_cast<uint32_t>(across_.sourcePixels) * static_cast<uint32_t>(down_.sourcePixels);
    for (int m = 0; m < kBlock; ++m) {
        const size_t j = static_cast<size_t>(row) * kBlock + static_cast<size_t>(m);
        const uint32_t* w = down_.weight.data() + down_.offset[j];
        const int first = down_.first[j] - y0;
        for (int k = 0; k < kBlock; ++k) {
            // Starting at half the divisor rounds to nearest instead of down.
            uint32_t sum[3] = {total / 2, total / 2, total / 2};
            for (int t = 0; t < down_.count[j]; ++t)
                for (int ch = 0; ch < 3; ++ch) sum[ch] += w[t] * across[first + t][k][ch];
            out[m * kBlock + k] = 0xFF000000U | (sum[0] / total) << 16 | (sum[1] / total) << 8 | (sum[2] / total);
        }
    }
}

void GridFit::gather(const uint32_t* raster, const RasterChanges& changes, SymbolBatch& batch) {
    changed_.clear();
    queued_.clear();
    // Without changes after the first frame there is nothing to do, and changed_ stays empty for
    // scatter.
    if (!fresh_ && !changes.any()) return;
    for (int row = 0; row < height_; ++row) {
        const int showRow0 = down_.sourceFirst[static_cast<size_t>(row)] / kGlyph;
        const int showRow1 = down_.sourceLast[static_cast<size_t>(row)] / kGlyph;
        if (!fresh_ && !changes.anyIn(0, showRow0, RasterChanges::kCols - 1, showRow1)) continue;
        for (int col = 0; col < width_; ++col) {
            const int showCol0 = across_.sourceFirst[static_cast<size_t>(col)] / kGlyph;
            const int showCol1 = across_.sourceLast[static_cast<size_t>(col)] / kGlyph;
            if (!fresh_ && !changes.anyIn(showCol0, showRow0, showCol1, showRow1)) continue;
            const auto index = static_cast<uint32_t>(row * width_ + col);
            uint32_t pixels[SymbolBatch::kPixels];
            scaleCell(raster, col, row, pixels);
            // A cell whose 64 scaled pixels match is drawn as a space in that colour and needs no
            // symbol fit.
            const bool plain =
                std::all_of(pixels + 1, pixels + SymbolBatch::kPixels, [&](uint32_t p) { return p == pixels[0]; });
            SymbolCell& cell = exact_[index];
            if (plain) {
                const Rgb colour{static_cast<uint8_t>(pixels[0] >> 16), static_cast<uint8_t>(pixels[0] >> 8),
                                 static_cast<uint8_t>(pixels[0])};
                const SymbolCell filled{' ', colour, colour};
                // An unchanged cell is not reported, except on the first frame.
                if (cell == filled && !fresh_) continue;
                cell = filled;
                changed_.push_back(index);
                continue;
            }
            // Records the cell and its slot in the batch, which scatter reads back once the batch
            // is fitted.
            queued_.emplace_back(index, static_cast<uint32_t>(batch.size()));
            std::copy(pixels, pixels + SymbolBatch::kPixels, batch.add());
        }
    }
}

void GridFit::scatter(const SymbolBatch& batch) {
    for (const auto& [index, at] : queued_) {
        SymbolCell& cell = exact_[index];
        const SymbolCell& fitted = batch.symbol(at);
        // As in gather, only cells whose symbol differs count as changed, except on the first
        // frame.
        if (cell == fitted && !fresh_) continue;
        cell = fitted;
        changed_.push_back(index);
    }
    // fresh_ clears here, not in gather, so both halves of the first frame see it.
    fresh_ = false;
    queued_.clear();
    // Depths asked for before are kept in step by reducing just the changed cells, in one batch,
    // and writing each result back at its cell index.
    for (size_t d = 0; d < reduced_.size(); ++d) {
        if (!kept_[d] || changed_.empty()) continue;
        scratch_.clear();
        for (uint32_t index : changed_) scratch_.push_back(exact_[index]);
        reduceSymbolCells(scratch_, static_cast<ColourDepth>(d), scratchReduced_);
        for (size_t k = 0; k < changed_.size(); ++k) reduced_[d][changed_[k]] = scratchReduced_[k];
    }
}

const std::vector<SymbolCell>& GridFit::cells(ColourDepth depth) {
    // Fitted cells are already as 24-bit colour shows them.
    if (depth == ColourDepth::TrueColour) return exact_;
    // The first request reduces the whole grid; scatter keeps it current from then on.
    const size_t d = depthIndex(depth);
    if (!kept_[d]) {
        reduceSymbolCells(exact_, depth, reduced_[d]);
        kept_[d] = true;
    }
    return reduced_[d];
}
