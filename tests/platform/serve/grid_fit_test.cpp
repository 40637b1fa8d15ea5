// The grids of symbols the server keeps fitted: a grid brought from one frame to the next by
// refitting only what changed holds the same cells as one fitted afresh, in every colour depth;
// a change touches only the cells over it; the picture is the one libchafa makes of the whole
// frame at once.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

#include "cells/VgaPalette.h"
#include "ports/Platform.h"
#include "platform/raster/CellRaster.h"
#include "platform/serve/GridFit.h"
#include "platform/serve/RasterChanges.h"
#include "platform/serve/SymbolBatch.h"

namespace {

std::vector<uint16_t> randomCells(std::mt19937& random) {
    std::vector<uint16_t> cells(kScreenCells);
    // Text, blocks and shades in runs of one colour, as the show draws them.
    const uint8_t glyphs[] = {' ', 219, 220, 223, 176, 177, 178, 'A', 'x', '#', 254, 3};
    uint16_t attribute = 0x1F;
    for (auto& cell : cells) {
        if (random() % 6 == 0) attribute = static_cast<uint16_t>(random() % 256);
        cell = static_cast<uint16_t>(attribute << 8 | glyphs[random() % sizeof glyphs]);
    }
    return cells;
}

std::vector<uint32_t> raster(const std::vector<uint16_t>& cells) {
    std::vector<uint32_t> pixels(static_cast<size_t>(kRasterWidth) * kRasterHeight);
    rasterizeCells(cells.data(), builtInVgaFont(), vgaArgbPalette(), pixels.data(), kRasterWidth, 1);
    return pixels;
}

void fitFrame(GridFit& grid, const std::vector<uint32_t>& pixels, const RasterChanges& changes) {
    SymbolBatch batch;
    grid.gather(pixels.data(), changes, batch);
    batch.fit();
    grid.scatter(batch);
}

const ColourDepth kDepths[] = {ColourDepth::Ansi16, ColourDepth::Ansi256, ColourDepth::TrueColour};

struct Grid {
    int width;
    int height;
};
// The common 80x24 terminal's grid, odd sizes, the smallest and the largest below 80x50.
const Grid kGrids[] = {{64, 24}, {37, 11}, {106, 40}, {16, 6}, {130, 49}, {200, 75}};

TEST(GridFit, RefittingWhatChangedEqualsAFreshFit) {
    std::mt19937 random(11);
    for (const Grid& g : kGrids) {
        const std::vector<uint16_t> first = randomCells(random);
        std::vector<uint16_t> second = first;
        for (int k = 0; k < 200; ++k) second[random() % kScreenCells] = static_cast<uint16_t>(random());
        // Cells written differently but drawn alike: a space in another foreground.
        for (int k = 0; k < 200; ++k) {
            uint16_t& cell = second[random() % kScreenCells];
            cell = static_cast<uint16_t>((cell & 0xF000) | ((random() % 16) << 8) | ' ');
        }
        const auto before = raster(first);
        const auto after = raster(second);
        GridFit kept(g.width, g.height);
        RasterChanges changes;
        changes.everything();
        fitFrame(kept, before, changes);
        // Asked for once, the reduced colours are kept up to date from then on.
        for (ColourDepth depth : kDepths) kept.cells(depth);
        changes.compare(first.data(), before.data(), second.data(), after.data());
        fitFrame(kept, after, changes);

        GridFit fresh(g.width, g.height);
        changes.everything();
        fitFrame(fresh, after, changes);
        for (ColourDepth depth : kDepths) {
            const auto& a = kept.cells(depth);
            const auto& b = fresh.cells(depth);
            ASSERT_EQ(a.size(), b.size());
            int differing = 0;
            for (size_t i = 0; i < a.size(); ++i) differing += a[i] != b[i] ? 1 : 0;
            EXPECT_EQ(differing, 0) << g.width << "x" << g.height << " depth " << static_cast<int>(depth);
        }
    }
}

TEST(GridFit, OneChangedCellRefitsOnlyTheCellsOverIt) {
    std::mt19937 random(5);
    for (const Grid& g : kGrids) {
        const std::vector<uint16_t> first = randomCells(random);
        std::vector<uint16_t> second = first;
        // A solid block of a colour not around it, in the middle of the screen.
        second[25 * 80 + 40] = static_cast<uint16_t>(0x0E << 8 | 219);
        second[25 * 80 + 41] = static_cast<uint16_t>(0x00 << 8 | ' ');
        const auto before = raster(first);
        const auto after = raster(second);
        GridFit grid(g.width, g.height);
        RasterChanges changes;
        changes.everything();
        fitFrame(grid, before, changes);
        EXPECT_EQ(grid.changedCount(), static_cast<size_t>(g.width * g.height));
        changes.compare(first.data(), before.data(), second.data(), after.data());
        fitFrame(grid, after, changes);
        // Two show cells are at most two grid cells plus the ones their edges share, each way.
        const int across = 2 * g.width / 80 + 2;
        const int down = g.height / 50 + 2;
        EXPECT_GE(grid.changedCount(), 1U) << g.width << "x" << g.height;
        EXPECT_LE(grid.changedCount(), static_cast<size_t>(across * down)) << g.width << "x" << g.height;
        // And a frame like the last refits nothing.
        changes.compare(second.data(), after.data(), second.data(), after.data());
        fitFrame(grid, after, changes);
        EXPECT_EQ(grid.changedCount(), 0U);
    }
}

// How much of a cell a symbol covers with its foreground, in quarters; -1 for other symbols.
int quarters(uint32_t codePoint) {
    switch (codePoint) {
        case ' ':
            return 0;
        case 0x2588:
            return 4;
        case 0x2580:  // upper and lower halves, left and right halves
        case 0x2584:
        case 0x258C:
        case 0x2590:
        case 0x2592:  // medium shade
        case 0x259A:  // the two diagonal quadrant pairs
        case 0x259E:
            return 2;
        case 0x2591:  // light shade and the single quadrants
        case 0x2596:
        case 0x2597:
        case 0x2598:
        case 0x259D:
            return 1;
        case 0x2593:  // dark shade and the three-quadrant shapes
        case 0x2599:
        case 0x259B:
        case 0x259C:
        case 0x259F:
            return 3;
        default:
            return -1;
    }
}

TEST(GridFit, ShowsThePictureAsAWholeFrameFitDoes) {
    std::mt19937 random(3);
    const std::vector<uint16_t> cells = randomCells(random);
    const auto pixels = raster(cells);
    for (const Grid& g : kGrids) {
        GridFit grid(g.width, g.height);
        RasterChanges changes;
        changes.everything();
        fitFrame(grid, pixels, changes);
        SymbolPicture whole;
        whole.configure(g.width, g.height, ColourDepth::TrueColour, false);
        whole.draw(pixels.data(), kRasterWidth, kRasterHeight);
        // Each cell's mean colour as the eye sees it, compared channel by channel.
        double error = 0;
        int compared = 0;
        int sameSymbol = 0;
        const auto& ours = grid.cells(ColourDepth::TrueColour);
        for (size_t i = 0; i < ours.size(); ++i) {
            const SymbolCell& a = ours[i];
            const SymbolCell& b = whole.cells[i];
            const int qa = quarters(a.codePoint);
            const int qb = quarters(b.codePoint);
            ASSERT_GE(qa, 0) << std::hex << a.codePoint;
            if (qb < 0) continue;
            sameSymbol += a.codePoint == b.codePoint ? 1 : 0;
            const auto mean = [](const SymbolCell& c, int q, uint8_t Rgb::*channel) {
                return ((c.fg.*channel) * q + (c.bg.*channel) * (4 - q)) / 4.0;
            };
            for (auto channel : {&Rgb::r, &Rgb::g, &Rgb::b})
                error += std::abs(mean(a, qa, channel) - mean(b, qb, channel));
            ++compared;
        }
        const double meanError = error / (3.0 * compared);
        // Both average the same pixels, by slightly different filters (chafa's own scaling
        // interpolates when it enlarges): within a few steps of 255, mostly the same shapes.
        EXPECT_LT(meanError, 5.0) << g.width << "x" << g.height;
        EXPECT_GT(sameSymbol, compared * 3 / 4) << g.width << "x" << g.height;
    }
}

}  // namespace
