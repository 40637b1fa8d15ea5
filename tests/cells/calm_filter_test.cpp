// Calm mode's filter: a screen strobing black and white every frame reaches the viewer as at
// most three changes in any second, dimmed; a steady picture passes unchanged but for the
// dimming, and small changes go through at once.
#include <gtest/gtest.h>

#include <vector>

#include "cells/CalmFilter.h"

namespace {

constexpr int kCells = 80 * 50;

std::vector<uint16_t> filled(uint16_t cell) {
    return std::vector<uint16_t>(kCells, cell);
}

}  // namespace

TEST(CalmFilter, StrobeReachesTheScreenAtMostThreeTimesASecond) {
    // Full blocks, white (15) and black (0), swapped every 20 ms for 3 s.
    const std::vector<uint16_t> white = filled(0x0FDB);
    const std::vector<uint16_t> black = filled(0x00DB);
    CalmFilter calm;
    std::vector<uint32_t> changes;
    uint16_t last = 0xFFFF;
    for (uint32_t t = 0; t < 3000; t += 20) {
        const uint16_t* out = calm.filter(((t / 20) % 2 ? white : black).data(), kCells, 1000000 + t);
        if (last != 0xFFFF && out[0] != last) changes.push_back(t);
        last = out[0];
        for (int i = 1; i < kCells; ++i) ASSERT_EQ(out[i], out[0]);
        EXPECT_NE(out[0] >> 8 & 15, 15) << "white left undimmed at " << t << " ms";
    }
    ASSERT_GE(changes.size(), 6u) << "the filter froze the picture";
    for (size_t i = 0; i < changes.size(); ++i) {
        int inSecond = 0;
        for (uint32_t c : changes) inSecond += c >= changes[i] && c < changes[i] + 1000;
        EXPECT_LE(inSecond, CalmFilter::kMaxChanges) << "from " << changes[i] << " ms";
    }
}

TEST(CalmFilter, DimsColoursAndLetsSmallChangesThrough) {
    struct Case {
        uint16_t cell;
        uint16_t dimmed;
    } cases[] = {
        {0x1F41, 0x1741},  // white A on blue: light grey on blue
        {0xE02A, 0x602A},  // yellow background: brown
        {0x0720, 0x0820},  // light grey to dark grey
        {0x8841, 0x8841},  // dark grey stays
    };
    for (const Case& c : cases) EXPECT_EQ(CalmFilter::dimmed(c.cell), c.dimmed) << std::hex << c.cell;
    CalmFilter calm;
    std::vector<uint16_t> frame = filled(0x0020);
    for (uint32_t t = 0; t < 400; t += 20) {
        // One cell in a hundred lights up more each frame: never a full-screen flash.
        frame[(t / 20) * 100] = 0x0FDB;
        const uint16_t* out = calm.filter(frame.data(), kCells, t);
        EXPECT_EQ(out[(t / 20) * 100], 0x07DB) << t;
    }
}
