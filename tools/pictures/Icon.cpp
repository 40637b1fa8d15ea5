/*
 * Builds the program icon at any size from the emblem picture. insideMask flood-fills colour 0
 * from the border to find what lies outside the badge, cutBadge crops the emblem to a square
 * around everything else, and drawIcon box-filters that square into transparent RGBA.
 * writeAllIcons renders each size into its own NxN/apps folder and stops at the first failure,
 * leaving a message in error.
 */
#include "tools/pictures/Icon.h"

#include <algorithm>
#include <filesystem>
#include <system_error>
#include <vector>

#include "cells/VgaPalette.h"
#include "tools/pictures/Pictures.h"

namespace {

// A square crop in emblem coordinates; when the badge is not square, left or top can fall outside
// the emblem, and those cells are transparent.
struct Cut {
    int left = 0;
    int top = 0;
    int side = 0;
    std::vector<uint8_t> colours;  // side x side
    std::vector<bool> opaque;      // side x side
};

// Colour 0 reachable from the picture's edge is the outside; colour 0 enclosed by the badge
// (inside the lettering) stays black, as the show draws it over black.
std::vector<bool> insideMask(const Canvas& canvas) {
    const int w = canvas.width;
    const int h = canvas.height;
    std::vector<bool> outside(static_cast<size_t>(w) * h, false);
    std::vector<int> stack;
    // Every border pixel seeds the fill; corners are pushed twice, which the outside check below
    // skips.
    for (int x = 0; x < w; ++x) {
        stack.push_back(x);
        stack.push_back((h - 1) * w + x);
    }
    for (int y = 0; y < h; ++y) {
        stack.push_back(y * w);
        stack.push_back(y * w + w - 1);
    }
    // The fill uses an explicit stack, not recursion, so a large zero region does not need deep
    // calls.
    while (!stack.empty()) {
        const int i = stack.back();
        stack.pop_back();
        // Only zero pixels joined to the border through the 4 neighbours become outside, so zeros
        // enclosed by the badge stay inside.
        if (outside[i] || canvas.pixels[i] != 0) continue;
        outside[i] = true;
        const int x = i % w;
        const int y = i / w;
        if (x > 0) stack.push_back(i - 1);
        if (x + 1 < w) stack.push_back(i + 1);
        if (y > 0) stack.push_back(i - w);
        if (y + 1 < h) stack.push_back(i + w);
    }
    std::vector<bool> inside(outside.size());
    for (size_t i = 0; i < outside.size(); ++i) inside[i] = !outside[i];
    return inside;
}

// The smallest square around everything drawn, centred on it.
Cut cutBadge() {
    const Canvas emblem = drawEmblem();
    const std::vector<bool> inside = insideMask(emblem);
    // The box starts empty (minimum past the far side, maximum at -1), so the first inside pixel
    // sets all four bounds.
    int x0 = emblem.width;
    int y0 = emblem.height;
    int x1 = -1;
    int y1 = -1;
    for (int y = 0; y < emblem.height; ++y) {
        for (int x = 0; x < emblem.width; ++x) {
            if (!inside[static_cast<size_t>(y) * emblem.width + x]) continue;
            x0 = std::min(x0, x);
            y0 = std::min(y0, y);
            x1 = std::max(x1, x);
            y1 = std::max(y1, y);
        }
    }
    Cut cut;
    // Example: a box 40 wide and 36 high gives side 40 and moves top up by (40 - 36) / 2 = 2 rows,
    // centring the badge vertically.
    cut.side = std::max(x1 - x0 + 1, y1 - y0 + 1);
    cut.left = x0 - (cut.side - (x1 - x0 + 1)) / 2;
    cut.top = y0 - (cut.side - (y1 - y0 + 1)) / 2;
    cut.colours.resize(static_cast<size_t>(cut.side) * cut.side);
    cut.opaque.resize(cut.colours.size());
    for (int y = 0; y < cut.side; ++y) {
        for (int x = 0; x < cut.side; ++x) {
            const int sx = cut.left + x;
            const int sy = cut.top + y;
            const size_t i = static_cast<size_t>(y) * cut.side + x;
            // The bounds check comes first because the centring can reach past the emblem; those
            // cells stay transparent colour 0.
            const bool in = emblem.inside(sx, sy) && inside[static_cast<size_t>(sy) * emblem.width + sx];
            cut.opaque[i] = in;
            cut.colours[i] = in ? emblem.at(sx, sy) : 0;
        }
    }
    return cut;
}

}  // namespace

RgbaImage drawIcon(int size) {
    const Cut cut = cutBadge();
    // A thin transparent margin (none at 16 px) keeps the round badge off the icon's edge.
    const int margin = size / 32;
    const double span = size - 2.0 * margin;
    // Example: a 64-pixel cut at size 32 has margin 1 and span 30, so step is about 2.13 and each
    // icon pixel averages a little over 2x2 source pixels.
    const double step = cut.side / span;  // source pixels per icon pixel
    RgbaImage icon;
    icon.width = size;
    icon.height = size;
    icon.rgba.assign(static_cast<size_t>(size) * size * 4, 0);
    for (int oy = 0; oy < size; ++oy) {
        for (int ox = 0; ox < size; ++ox) {
            // Icon pixel ox covers the source range [sx0, sx1); margin pixels map to negative
            // coordinates and find no source pixels.
            const double sx0 = (ox - margin) * step;
            const double sy0 = (oy - margin) * step;
            const double sx1 = sx0 + step;
            const double sy1 = sy0 + step;
            // Box filter on premultiplied colour: each source pixel counts by the area it covers.
            double r = 0;
            double g = 0;
            double b = 0;
            double a = 0;
            // The loops are clamped to the cut; partly covered pixels at either end count by their
            // overlap h and w, and those with no overlap are skipped.
            for (int y = std::max(0, static_cast<int>(sy0)); y < std::min(cut.side, static_cast<int>(sy1) + 1); ++y) {
                const double h = std::min<double>(y + 1, sy1) - std::max<double>(y, sy0);
                if (h <= 0) continue;
                for (int x = std::max(0, static_cast<int>(sx0)); x < std::min(cut.side, static_cast<int>(sx1) + 1);
                     ++x) {
                    const double w = std::min<double>(x + 1, sx1) - std::max<double>(x, sx0);
                    const size_t i = static_cast<size_t>(y) * cut.side + x;
                    if (w <= 0 || !cut.opaque[i]) continue;
                    // Masking with 15 keeps the index inside the 16-colour palette.
                    const Rgb c = vgaRgb(cut.colours[i] & 15);
                    const double area = w * h;
                    r += c.r * area;
                    g += c.g * area;
                    b += c.b * area;
                    a += area;
                }
            }
            // Colour divides by the opaque area a, so transparent neighbours do not darken it;
            // alpha is that area over the icon pixel's whole area. When enlarging (step below 1),
            // most icon pixels fall inside one source pixel and come out fully opaque.
            const double total = step * step;
            uint8_t* out = &icon.rgba[(static_cast<size_t>(oy) * size + ox) * 4];
            // Pixels with no opaque source keep the zeros from assign, which makes them fully
            // transparent.
            if (a <= 0) continue;
            out[0] = static_cast<uint8_t>(std::min(255.0, r / a + 0.5));
            out[1] = static_cast<uint8_t>(std::min(255.0, g / a + 0.5));
            out[2] = static_cast<uint8_t>(std::min(255.0, b / a + 0.5));
            out[3] = static_cast<uint8_t>(std::min(255.0, 255.0 * a / total + 0.5));
        }
    }
    return icon;
}

bool writeAllIcons(const std::string& folder, std::string& error) {
    for (int size : {16, 32, 48, 64, 128, 192, 256, 512}) {
        const std::string name = std::to_string(size) + "x" + std::to_string(size);
        const std::filesystem::path dir = std::filesystem::path(folder) / name / "apps";
        std::error_code ec;
        // Failure is reported through ec rather than as an exception; an existing folder is not a
        // failure.
        std::filesystem::create_directories(dir, ec);
        if (ec) {
            error = "cannot create " + dir.string() + ": " + ec.message();
            return false;
        }
        // Sizes written before a failure stay on disk; error is passed to writeRgbaPng to fill.
        if (!writeRgbaPng((dir / "salspura.png").string(), drawIcon(size), error)) return false;
    }
    return true;
}
