#include "platform/terminal/fit/SymbolPicture.h"

#include <chafa.h>

namespace {

constexpr float kWorkFactor = 0.0F;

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

bool same(Rgb a, Rgb b) {
    return a.r == b.r && a.g == b.g && a.b == b.b;
}

}  // namespace

SymbolPicture::~SymbolPicture() {
    release();
}

void SymbolPicture::release() {
    if (canvas_ != nullptr) chafa_canvas_unref(static_cast<ChafaCanvas*>(canvas_));
    if (config_ != nullptr) chafa_canvas_config_unref(static_cast<ChafaCanvasConfig*>(config_));
    if (symbols_ != nullptr) chafa_symbol_map_unref(static_cast<ChafaSymbolMap*>(symbols_));
    canvas_ = nullptr;
    config_ = nullptr;
    symbols_ = nullptr;
}

void SymbolPicture::configure(int width_, int height_, ColourDepth depth_, bool sextants_, bool halvesOnly_) {
    if (width_ < 1) width_ = 1;
    if (height_ < 1) height_ = 1;
    if (canvas_ != nullptr && width_ == width && height_ == height && depth_ == depth && sextants_ == sextants &&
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
    canvas_ = chafa_canvas_new(config);
    cells.assign(static_cast<size_t>(width) * static_cast<size_t>(height), SymbolCell{});
}

void SymbolPicture::draw(const uint32_t* argb, int pixelsWide, int pixelsHigh) {
    if (canvas_ == nullptr) configure(width, height, depth, sextants, halvesOnly);
    auto* canvas = static_cast<ChafaCanvas*>(canvas_);
    // 0xAARRGGBB words are B, G, R, A bytes on this little-endian machine.
    chafa_canvas_draw_all_pixels(canvas, CHAFA_PIXEL_BGRA8_UNASSOCIATED, reinterpret_cast<const guint8*>(argb),
                                 pixelsWide, pixelsHigh, pixelsWide * 4);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            SymbolCell& cell = cells[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)];
            gint fg = 0;
            gint bg = 0;
            chafa_canvas_get_colors_at(canvas, x, y, &fg, &bg);
            cell.codePoint = chafa_canvas_get_char_at(canvas, x, y);
            cell.fg = reduce(unpack(fg), depth);
            cell.bg = reduce(unpack(bg), depth);
            // Two colours the depth shows alike: the symbol's shape no longer matters.
            if (cell.codePoint == 0x2588) cell.bg = cell.fg;
            if (same(cell.fg, cell.bg) || cell.codePoint == 0) {
                cell.codePoint = ' ';
                cell.fg = cell.bg;
            }
        }
    }
}

void reduceSymbolCells(const std::vector<SymbolCell>& exact, ColourDepth depth, std::vector<SymbolCell>& out) {
    out.resize(exact.size());
    for (size_t i = 0; i < exact.size(); ++i) {
        SymbolCell cell = exact[i];
        cell.fg = reduce(cell.fg, depth);
        cell.bg = reduce(cell.bg, depth);
        if (same(cell.fg, cell.bg)) {
            cell.codePoint = ' ';
            cell.fg = cell.bg;
        }
        out[i] = cell;
    }
}
