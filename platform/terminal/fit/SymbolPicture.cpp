#include "platform/terminal/fit/SymbolPicture.h"

#include <chafa.h>

#include <algorithm>
#include <cstring>

namespace {

constexpr float kWorkFactor = 0.0F;
// Cells chafa fits in one go: a row of a batch canvas.
constexpr int kBatchCells = 64;
constexpr int kPx = SymbolPicture::kCellPixels;
// The low 8 bits of each 20-bit lane of a spread pixel.
constexpr uint64_t kLanes = 0xFFULL | 0xFFULL << 20 | 0xFFULL << 40;

// 0xAARRGGBB to blue, green and red 20 bits apart.
uint64_t spread(uint32_t p) {
    return uint64_t{p & 0xFF} | uint64_t{(p >> 8) & 0xFF} << 20 | uint64_t{(p >> 16) & 0xFF} << 40;
}

// A spread pixel (8 bits a lane) back to 0xFFRRGGBB.
uint32_t pack(uint64_t lanes) {
    return 0xFF000000U | static_cast<uint32_t>(lanes >> 40) << 16 | static_cast<uint32_t>((lanes >> 20) & 0xFF) << 8 |
           static_cast<uint32_t>(lanes & 0xFF);
}

// A row's fingerprint: shifts and exclusive ors in eight lanes, which the compiler runs side
// by side (a multiply a word would not vectorise here). Rows it takes for alike are compared.
uint64_t hashRow(const uint32_t* p, int n) {
    uint64_t h[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    int i = 0;
    for (; i + 8 <= n; i += 8)
        for (int k = 0; k < 8; ++k) h[k] = (h[k] << 5 | h[k] >> 59) ^ p[i + k];
    for (; i < n; ++i) h[0] = (h[0] << 5 | h[0] >> 59) ^ p[i];
    uint64_t mixed = 0;
    for (uint64_t lane : h) mixed = (mixed ^ lane) * 0x100000001B3ULL;
    return mixed;
}

Rgb unpack(gint packed) {
    if (packed < 0) return Rgb{0, 0, 0};
    return Rgb{static_cast<uint8_t>((packed >> 16) & 0xFF), static_cast<uint8_t>((packed >> 8) & 0xFF),
               static_cast<uint8_t>(packed & 0xFF)};
}

// What the depth shows of a colour: the same colour the encoder will write for it, so cells that
// look the same compare the same and are not sent again.
Rgb reduce(Rgb rgb, ColourDepth depth) {
    if (depth == ColourDepth::Ansi16) return vgaRgb(nearestVgaColour(rgb));
    if (depth == ColourDepth::Ansi256) return xterm256Rgb(nearestXterm256(rgb));
    return rgb;
}

// The sixteen ways to split a cell into its four quadrants (bit 0 upper left, 1 upper right,
// 2 lower left, 3 lower right set: foreground), as block elements.
constexpr uint32_t kQuadrantSymbols[16] = {' ',    0x2598, 0x259D, 0x2580, 0x2596, 0x258C, 0x259E, 0x259B,
                                           0x2597, 0x259A, 0x2590, 0x259C, 0x2584, 0x2599, 0x259F, 0x2588};

}  // namespace

SymbolPicture::~SymbolPicture() {
    release();
}

size_t SymbolPicture::BlockHash::operator()(const Block& b) const {
    uint64_t hash = 1469598103934665603ULL;
    for (uint32_t word : b) hash = (hash ^ word) * 1099511628211ULL;
    return static_cast<size_t>(hash ^ (hash >> 32));
}

void SymbolPicture::release() {
    for (auto& batch : batches_) chafa_canvas_unref(static_cast<ChafaCanvas*>(batch.second));
    batches_.clear();
    if (config_ != nullptr) chafa_canvas_config_unref(static_cast<ChafaCanvasConfig*>(config_));
    if (symbols_ != nullptr) chafa_symbol_map_unref(static_cast<ChafaSymbolMap*>(symbols_));
    config_ = nullptr;
    symbols_ = nullptr;
    fitted_.clear();
    // The depth may change with the next configure.
    reducedMemo_.fill(ReducedColour{});
    drawn_ = false;
}

void* SymbolPicture::batchCanvas(int rows) {
    for (auto& batch : batches_)
        if (batch.first == rows) return batch.second;
    auto* config = chafa_canvas_config_copy(static_cast<ChafaCanvasConfig*>(config_));
    chafa_canvas_config_set_geometry(config, kBatchCells, rows);
    ChafaCanvas* canvas = chafa_canvas_new(config);
    chafa_canvas_config_unref(config);
    batches_.emplace_back(rows, canvas);
    return canvas;
}

namespace {

// Taps of a box filter from `from` pixels to `to` (to <= from or not): each output pixel is
// the mean of the source span it covers, in weights summing to 256.
void boxTaps(int from, int to, std::vector<SymbolPicture::Tap>& taps, std::vector<int>& starts);

}  // namespace

void SymbolPicture::scale(const uint32_t* argb, int pixelsWide, int pixelsHigh) {
    const int w = width * kPx;
    const int h = height * kPx;
    if (tapsWide_ != pixelsWide || tapsHigh_ != pixelsHigh || static_cast<int>(tapsXStart_.size()) != w + 1 ||
        static_cast<int>(tapsYStart_.size()) != h + 1) {
        boxTaps(pixelsWide, w, tapsX_, tapsXStart_);
        boxTaps(pixelsHigh, h, tapsY_, tapsYStart_);
        tapsWide_ = pixelsWide;
        tapsHigh_ = pixelsHigh;
    }
    const size_t sourceSize = static_cast<size_t>(pixelsWide) * static_cast<size_t>(pixelsHigh);
    const bool whole = !drawn_ || source_.size() != sourceSize ||
                       rows_.size() != static_cast<size_t>(w) * static_cast<size_t>(pixelsHigh) ||
                       small_.size() != static_cast<size_t>(w) * static_cast<size_t>(h);
    sourceRowChanged_.assign(static_cast<size_t>(pixelsHigh), 1);
    if (!whole) {
        for (int y = 0; y < pixelsHigh; ++y) {
            const size_t at = static_cast<size_t>(y) * static_cast<size_t>(pixelsWide);
            const bool changed = std::memcmp(argb + at, source_.data() + at, static_cast<size_t>(pixelsWide) * 4) != 0;
            sourceRowChanged_[static_cast<size_t>(y)] = changed;
            if (changed) std::memcpy(source_.data() + at, argb + at, static_cast<size_t>(pixelsWide) * 4);
        }
    } else {
        source_.assign(argb, argb + sourceSize);
    }
    drawn_ = true;
    classifyRows(argb, pixelsWide, pixelsHigh, whole);
    // Across first, then down. The three channels ride in one 64-bit word, 20 bits apart, so
    // each tap is one multiply: 8-bit weights (summing to 256) keep every lane below 2^20.
    // A row the same as one above it takes that row's result.
    rows_.resize(static_cast<size_t>(w) * static_cast<size_t>(pixelsHigh));
    for (int y = 0; y < pixelsHigh; ++y) {
        if (!sourceRowChanged_[static_cast<size_t>(y)]) continue;
        uint64_t* dst = rows_.data() + static_cast<size_t>(y) * static_cast<size_t>(w);
        const int twin = rowClass_[static_cast<size_t>(y)];
        if (twin != y) {
            std::memcpy(dst, rows_.data() + static_cast<size_t>(twin) * static_cast<size_t>(w),
                        static_cast<size_t>(w) * sizeof(uint64_t));
            continue;
        }
        const uint32_t* src = argb + static_cast<size_t>(y) * static_cast<size_t>(pixelsWide);
        for (int x = 0; x < w; ++x) {
            const int first = tapsXStart_[x];
            const int end = tapsXStart_[x + 1];
            const uint32_t p = src[tapsX_[first].from];
            bool flat = true;
            for (int t = first + 1; t < end && flat; ++t) flat = src[tapsX_[t].from] == p;
            // One colour under the whole span: its weights sum to one, the mean is that colour.
            if (flat) {
                dst[x] = spread(p);
                continue;
            }
            uint64_t sum = 0;
            for (int t = first; t < end; ++t) sum += spread(src[tapsX_[t].from]) * tapsX_[t].weight;
            // Back to 8 bits a lane before the second pass.
            dst[x] = (sum >> 8) & kLanes;
        }
    }
    // Down: the taps of rows alike add their weights (the same sum, exactly, in fewer
    // multiplies); a scaled row with the same taps as the one above it is a copy of it.
    small_.resize(static_cast<size_t>(w) * static_cast<size_t>(h));
    smallRowChanged_.assign(static_cast<size_t>(h), 0);
    Tap merged[kMaxMergedTaps];
    Tap above[kMaxMergedTaps];
    int mergedCount = 0;
    int aboveCount = 0;
    for (int y = 0; y < h; ++y) {
        bool changed = false;
        mergedCount = 0;
        bool overflow = false;
        for (int t = tapsYStart_[y]; t < tapsYStart_[y + 1]; ++t) {
            changed = changed || sourceRowChanged_[static_cast<size_t>(tapsY_[t].from)] != 0;
            const int cls = rowClass_[static_cast<size_t>(tapsY_[t].from)];
            int k = 0;
            while (k < mergedCount && merged[k].from != cls) ++k;
            if (k < mergedCount) {
                merged[k].weight += tapsY_[t].weight;
            } else if (mergedCount < kMaxMergedTaps) {
                merged[mergedCount++] = Tap{cls, tapsY_[t].weight};
            } else {
                overflow = true;
            }
        }
        const bool likeAbove = !overflow && y > 0 && mergedCount == aboveCount &&
                               std::equal(merged, merged + mergedCount, above, [](const Tap& a, const Tap& b) {
                                   return a.from == b.from && a.weight == b.weight;
                               });
        aboveCount = overflow ? -1 : mergedCount;
        std::copy(merged, merged + mergedCount, above);
        if (!changed) continue;
        smallRowChanged_[static_cast<size_t>(y)] = 1;
        uint32_t* dst = small_.data() + static_cast<size_t>(y) * static_cast<size_t>(w);
        if (likeAbove) {
            std::memcpy(dst, dst - w, static_cast<size_t>(w) * sizeof(uint32_t));
            continue;
        }
        if (overflow) {
            // More distinct rows under one scaled row than kept apart: every tap on its own.
            for (int x = 0; x < w; ++x) {
                uint64_t sum = 0;
                for (int t = tapsYStart_[y]; t < tapsYStart_[y + 1]; ++t)
                    sum +=
                        rows_[static_cast<size_t>(tapsY_[t].from) * static_cast<size_t>(w) + static_cast<size_t>(x)] *
                        tapsY_[t].weight;
                dst[x] = pack((sum >> 8) & kLanes);
            }
            continue;
        }
        if (mergedCount == 1) {
            const uint64_t* row = rows_.data() + static_cast<size_t>(merged[0].from) * static_cast<size_t>(w);
            for (int x = 0; x < w; ++x) dst[x] = pack(row[x]);
            continue;
        }
        for (int x = 0; x < w; ++x) {
            uint64_t sum = 0;
            for (int k = 0; k < mergedCount; ++k)
                sum += rows_[static_cast<size_t>(merged[k].from) * static_cast<size_t>(w) + static_cast<size_t>(x)] *
                       merged[k].weight;
            dst[x] = pack((sum >> 8) & kLanes);
        }
    }
}

void SymbolPicture::classifyRows(const uint32_t* argb, int pixelsWide, int pixelsHigh, bool whole) {
    const size_t rows = static_cast<size_t>(pixelsHigh);
    if (whole || rowHash_.size() != rows) rowHash_.assign(rows, 0);
    rowClass_.resize(rows);
    size_t slots = 16;
    while (slots < 2 * rows) slots *= 2;
    rowTable_.assign(slots, -1);
    for (int y = 0; y < pixelsHigh; ++y) {
        const uint32_t* row = argb + static_cast<size_t>(y) * static_cast<size_t>(pixelsWide);
        const size_t at = static_cast<size_t>(y);
        // Most rows alike are neighbours (a glyph's rows), found without a hash.
        if (y > 0 && std::memcmp(row, row - pixelsWide, static_cast<size_t>(pixelsWide) * 4) == 0) {
            rowHash_[at] = rowHash_[at - 1];
            rowClass_[at] = rowClass_[at - 1];
            continue;
        }
        if (sourceRowChanged_[at]) rowHash_[at] = hashRow(row, pixelsWide);
        const uint64_t hash = rowHash_[at];
        int cls = y;
        for (size_t slot = hash & (slots - 1);; slot = (slot + 1) & (slots - 1)) {
            const int other = rowTable_[slot];
            if (other < 0) {
                rowTable_[slot] = y;
                break;
            }
            if (rowHash_[static_cast<size_t>(other)] == hash &&
                std::memcmp(row, argb + static_cast<size_t>(other) * static_cast<size_t>(pixelsWide),
                            static_cast<size_t>(pixelsWide) * 4) == 0) {
                cls = other;
                break;
            }
        }
        rowClass_[static_cast<size_t>(y)] = cls;
    }
}

namespace {

void boxTaps(int from, int to, std::vector<SymbolPicture::Tap>& taps, std::vector<int>& starts) {
    taps.clear();
    starts.assign(static_cast<size_t>(to) + 1, 0);
    for (int o = 0; o < to; ++o) {
        starts[static_cast<size_t>(o)] = static_cast<int>(taps.size());
        // The output pixel covers source [o * from / to, (o + 1) * from / to), in units of 1/to.
        const int64_t begin = int64_t{o} * from;
        const int64_t end = int64_t{o + 1} * from;
        uint32_t given = 0;
        const size_t first = taps.size();
        for (int64_t s = begin / to; s * to < end; ++s) {
            const int64_t lo = std::max(begin, s * to);
            const int64_t hi = std::min(end, (s + 1) * to);
            const uint32_t weight = static_cast<uint32_t>(((hi - lo) << 8) / from);
            taps.push_back(SymbolPicture::Tap{static_cast<int>(s), weight});
            given += weight;
        }
        // The rounding's remainder goes to the largest share, so the weights sum to one.
        size_t largest = first;
        for (size_t t = first; t < taps.size(); ++t)
            if (taps[t].weight > taps[largest].weight) largest = t;
        taps[largest].weight += 256U - given;
    }
    starts[static_cast<size_t>(to)] = static_cast<int>(taps.size());
}

}  // namespace

void SymbolPicture::configure(int width_, int height_, ColourDepth depth_, bool sextants_, bool halvesOnly_) {
    if (width_ < 1) width_ = 1;
    if (height_ < 1) height_ = 1;
    if (config_ != nullptr && width_ == width && height_ == height && depth_ == depth && sextants_ == sextants &&
        halvesOnly_ == halvesOnly)
        return;
    release();
    width = width_;
    height = height_;
    depth = depth_;
    sextants = sextants_;
    halvesOnly = halvesOnly_;

    ChafaSymbolMap* symbols = chafa_symbol_map_new();
    // Half blocks, quadrants and shades are in nearly every terminal font and match the show's
    // blocky pictures; the eighths of the other block elements cost time for little (the show
    // has no smooth edges); sextants only where the terminal draws them itself.
    int tags = CHAFA_SYMBOL_TAG_SPACE | CHAFA_SYMBOL_TAG_SOLID | CHAFA_SYMBOL_TAG_STIPPLE | CHAFA_SYMBOL_TAG_HALF;
    if (!halvesOnly) tags |= CHAFA_SYMBOL_TAG_QUAD;
    if (sextants && !halvesOnly) tags |= CHAFA_SYMBOL_TAG_SEXTANT;
    chafa_symbol_map_add_by_tags(symbols, static_cast<ChafaSymbolTags>(tags));
    // Wide and ambiguous-width symbols would throw the columns off.
    chafa_symbol_map_remove_by_tags(symbols,
                                    static_cast<ChafaSymbolTags>(CHAFA_SYMBOL_TAG_WIDE | CHAFA_SYMBOL_TAG_BAD));

    ChafaCanvasConfig* config = chafa_canvas_config_new();
    chafa_canvas_config_set_geometry(config, width, height);
    // Colours are chosen exactly and reduced afterwards to the depth with the VGA colours in mind,
    // which chafa's own 16-colour mode (the xterm palette) does not know.
    chafa_canvas_config_set_canvas_mode(config, CHAFA_CANVAS_MODE_TRUECOLOR);
    chafa_canvas_config_set_pixel_mode(config, CHAFA_PIXEL_MODE_SYMBOLS);
    chafa_canvas_config_set_symbol_map(config, symbols);
    chafa_canvas_config_set_preprocessing_enabled(config, FALSE);
    chafa_canvas_config_set_dither_mode(config, CHAFA_DITHER_MODE_NONE);
    // The least work that still picks shapes: a frame must be fitted within its 20 ms, on a
    // machine that is doing other things too.
    chafa_canvas_config_set_work_factor(config, kWorkFactor);
    symbols_ = symbols;
    config_ = config;
    // Quadrants, halves, space and full block are all splits of a cell into its quadrants,
    // which are fitted here far faster than chafa's general search; sextants and the Linux
    // console's halves and shades go to chafa.
    quadrantsOnly_ = !sextants && !halvesOnly;
    cells.assign(static_cast<size_t>(width) * static_cast<size_t>(height), SymbolCell{});
}

void SymbolPicture::draw(const uint32_t* argb, int pixelsWide, int pixelsHigh) {
    if (config_ == nullptr) configure(width, height, depth, sextants, halvesOnly);
    scale(argb, pixelsWide, pixelsHigh);
    const int w = width * kPx;
    // Cells fitted before take that fit; the others are gathered for chafa.
    misses_.clear();
    missBlocks_.clear();
    Block block;
    Block left;
    for (int cy = 0; cy < height; ++cy) {
        bool changed = false;
        for (int y = 0; y < kPx && !changed; ++y)
            changed = smallRowChanged_[static_cast<size_t>(cy) * kPx + static_cast<size_t>(y)] != 0;
        if (!changed) continue;
        for (int cx = 0; cx < width; ++cx) {
            for (int y = 0; y < kPx; ++y) {
                const uint32_t* row =
                    small_.data() + static_cast<size_t>(cy * kPx + y) * static_cast<size_t>(w) + cx * kPx;
                std::copy(row, row + kPx, block.begin() + y * kPx);
            }
            const int index = cy * width + cx;
            if (quadrantsOnly_) {
                // Flat areas repeat a cell along the row: the same pixels, the same fit.
                cells[static_cast<size_t>(index)] =
                    cx > 0 && block == left ? cells[static_cast<size_t>(index) - 1] : fitQuadrants(block);
                left = block;
                continue;
            }
            const auto found = fitted_.find(block);
            if (found != fitted_.end()) {
                cells[static_cast<size_t>(index)] = found->second;
            } else {
                misses_.push_back(index);
                missBlocks_.push_back(block);
            }
        }
    }
    if (fitted_.size() + misses_.size() > kCacheCells) fitted_.clear();
    for (size_t first = 0; first < misses_.size();) {
        const size_t count = std::min(misses_.size() - first, static_cast<size_t>(kBatchCells) * 16);
        const int rows = static_cast<int>((count + kBatchCells - 1) / kBatchCells);
        auto* canvas = static_cast<ChafaCanvas*>(batchCanvas(rows));
        const int bw = kBatchCells * kPx;
        batch_.assign(static_cast<size_t>(bw) * static_cast<size_t>(rows * kPx), 0xFF000000U);
        for (size_t k = 0; k < count; ++k) {
            const int bx = static_cast<int>(k % kBatchCells) * kPx;
            const int by = static_cast<int>(k / kBatchCells) * kPx;
            const Block& pixels = missBlocks_[first + k];
            for (int y = 0; y < kPx; ++y)
                std::copy(pixels.begin() + y * kPx, pixels.begin() + (y + 1) * kPx,
                          batch_.begin() + static_cast<ptrdiff_t>(by + y) * bw + bx);
        }
        // 0xAARRGGBB words are B, G, R, A bytes on this little-endian machine; the batch is
        // exactly the canvas's pixel size, so chafa copies rather than scales.
        chafa_canvas_draw_all_pixels(canvas, CHAFA_PIXEL_BGRA8_UNASSOCIATED,
                                     reinterpret_cast<const guint8*>(batch_.data()), bw, rows * kPx, bw * 4);
        for (size_t k = 0; k < count; ++k) {
            const int x = static_cast<int>(k % kBatchCells);
            const int y = static_cast<int>(k / kBatchCells);
            SymbolCell cell;
            gint fg = 0;
            gint bg = 0;
            chafa_canvas_get_colors_at(canvas, x, y, &fg, &bg);
            cell.codePoint = chafa_canvas_get_char_at(canvas, x, y);
            cell.fg = reduce(unpack(fg), depth);
            cell.bg = reduce(unpack(bg), depth);
            // Two colours the depth shows alike: the symbol's shape no longer matters.
            if (cell.codePoint == 0x2588) cell.bg = cell.fg;
            if (cell.fg == cell.bg || cell.codePoint == 0) {
                cell.codePoint = ' ';
                cell.fg = cell.bg;
            }
            cells[static_cast<size_t>(misses_[first + k])] = cell;
            fitted_.emplace(missBlocks_[first + k], cell);
        }
        first += count;
    }
}

Rgb SymbolPicture::reduced(Rgb rgb) const {
    if (depth == ColourDepth::TrueColour) return rgb;
    const uint32_t key = uint32_t{rgb.r} << 16 | uint32_t{rgb.g} << 8 | rgb.b;
    ReducedColour& slot = reducedMemo_[(key ^ key >> 7 ^ key >> 15) % reducedMemo_.size()];
    if (slot.key != key + 1) {
        slot.key = key + 1;
        slot.shown = reduce(rgb, depth);
    }
    return slot.shown;
}

SymbolCell SymbolPicture::fitQuadrants(const Block& block) const {
    // Each quadrant's colour sums (16 pixels); the split that leaves the least squared error
    // is the one whose two groups' means are farthest from the whole cell's, that is the one
    // with the largest sum over groups of |sum|^2 / pixels.
    // One colour all over: the space in that colour, as the search below would find.
    if (std::all_of(block.begin() + 1, block.end(), [&](uint32_t p) { return p == block[0]; })) {
        const Rgb rgb{static_cast<uint8_t>(block[0] >> 16), static_cast<uint8_t>(block[0] >> 8),
                      static_cast<uint8_t>(block[0])};
        SymbolCell cell;
        cell.bg = reduced(rgb);
        cell.fg = cell.bg;
        return cell;
    }
    int64_t sums[4][3] = {};
    for (int y = 0; y < kPx; ++y)
        for (int x = 0; x < kPx; ++x) {
            const uint32_t p = block[static_cast<size_t>(y) * kPx + static_cast<size_t>(x)];
            int64_t* q = sums[(y >= kPx / 2 ? 2 : 0) + (x >= kPx / 2 ? 1 : 0)];
            q[0] += (p >> 16) & 0xFF;
            q[1] += (p >> 8) & 0xFF;
            q[2] += p & 0xFF;
        }
    int best = 0;
    double bestScore = -1;
    int64_t bestFg[3] = {};
    int64_t bestBg[3] = {};
    int bestFgN = 0;
    // The lower right quadrant is always background: the other eight splits are the same
    // ones with the colours swapped.
    for (int mask = 0; mask < 8; ++mask) {
        int64_t fg[3] = {};
        int64_t bg[3] = {};
        int fgN = 0;
        for (int q = 0; q < 4; ++q) {
            int64_t* to = (mask >> q & 1) != 0 ? fg : bg;
            for (int c = 0; c < 3; ++c) to[c] += sums[q][c];
            fgN += mask >> q & 1;
        }
        const int bgN = 4 - fgN;
        double score = 0;
        for (int c = 0; c < 3; ++c) {
            if (fgN > 0) score += static_cast<double>(fg[c] * fg[c]) / fgN;
            score += static_cast<double>(bg[c] * bg[c]) / bgN;
        }
        // Ties keep the simpler split (fewer foreground quadrants, found first).
        if (score > bestScore + 1e-9) {
            bestScore = score;
            best = mask;
            bestFgN = fgN;
            for (int c = 0; c < 3; ++c) {
                bestFg[c] = fg[c];
                bestBg[c] = bg[c];
            }
        }
    }
    const auto mean = [](const int64_t* sum, int quadrants) {
        const int64_t n = int64_t{quadrants} * (kPx / 2) * (kPx / 2);
        return Rgb{static_cast<uint8_t>((sum[0] + n / 2) / n), static_cast<uint8_t>((sum[1] + n / 2) / n),
                   static_cast<uint8_t>((sum[2] + n / 2) / n)};
    };
    SymbolCell cell;
    cell.codePoint = kQuadrantSymbols[best];
    cell.bg = reduced(mean(bestBg, 4 - bestFgN));
    cell.fg = bestFgN > 0 ? reduced(mean(bestFg, bestFgN)) : cell.bg;
    if (cell.fg == cell.bg) {
        cell.codePoint = ' ';
        cell.fg = cell.bg;
    }
    return cell;
}

void reduceSymbolCells(const std::vector<SymbolCell>& exact, ColourDepth depth, std::vector<SymbolCell>& out) {
    out.resize(exact.size());
    for (size_t i = 0; i < exact.size(); ++i) {
        SymbolCell cell = exact[i];
        cell.fg = reduce(cell.fg, depth);
        cell.bg = reduce(cell.bg, depth);
        if (cell.fg == cell.bg) {
            cell.codePoint = ' ';
            cell.fg = cell.bg;
        }
        out[i] = cell;
    }
}
