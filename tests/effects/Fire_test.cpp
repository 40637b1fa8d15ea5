#include "effects/Fire.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <map>
#include <memory>
#include <tuple>
#include <vector>

#include "effects/Random.h"
#include "ports/Platform.h"
#include "tests/support/Harness.h"

namespace {

constexpr int kCols = 240;
constexpr int kRows = 100;
constexpr uint16_t kSentinel = 0x7141;

class FireTest : public ::testing::Test {
protected:
    void SetUp() override {
        fake.setTick(1234);
        // The key tests check which keys the fire asks for, and in what order.
        fake.logKeys = true;
        screen = std::make_unique<AsciiEngine>(80, 50);
        fire = std::make_unique<Fire>(*screen, random, fake, fake);
    }

    // Fills every cell with a value no fire draws, to tell drawn cells from untouched ones.
    void markScreen() {
        for (uint16_t& cell : screen->cells) cell = kSentinel;
    }
    int changedCells() const {
        int n = 0;
        for (uint16_t cell : screen->cells) n += cell != kSentinel;
        return n;
    }
    static uint8_t& at(std::vector<uint8_t>& buffer, int row, int col) { return buffer[row * kCols + col]; }

    Harness fake;
    Random random;
    std::unique_ptr<AsciiEngine> screen;
    std::unique_ptr<Fire> fire;
};

TEST_F(FireTest, EachFireReseedsTheGenerator) {
    // Seeded with the tick count at creation.
    EXPECT_EQ(random.state, 1234u);
    random.next();
    fake.setTick(0xFFFFFFF0u);
    Fire second(*screen, random, fake, fake);
    EXPECT_EQ(random.state, 0xFFFFFFF0u);
}

struct QuotientCase {
    int sum;
    double divisor;
    int expected;
};

TEST(HeatQuotient, TruncatesAndKeepsLowByte) {
    const QuotientCase cases[] = {
        {2040, 3.5 + 8, 177},    // 177.39
        {1275, 3.5 + 5, 150},    // 150.0
        {765, 3.5 + 3, 117},     // 117.69
        {2040, 0.028 + 8, 254},  // 254.11
        {2040, 0.05 + 3, 156},   // 668.8 -> 668, low byte 156
        {10, -2.0, 251},         // -5 keeps its low byte
        {0, 0.0, 0},             // 0/0 has no value
        {5, 0.0, 0},             // infinity has no value
    };
    for (const QuotientCase& c : cases)
        EXPECT_EQ(heatQuotient(c.sum, c.divisor), c.expected) << c.sum << "/" << c.divisor;
}

struct ApproachCase {
    double cooling, target, step, expected;
};

TEST_F(FireTest, CoolingApproach) {
    const ApproachCase cases[] = {
        {3.5, 0.03, 0.014, 3.5 - 0.014}, {0.5, 0.25, 0.002, 0.498}, {0.25, 0.25, 0.002, 0.25},  // at the target: stays
        {0.2, 0.25, 0.01, 0.2},    // below the target, positive step: stays
        {0.5, 0.25, 0.0, 0.5},     // step 0 never moves, above the target
        {0.1, 0.25, 0.0, 0.1},     // step 0 never moves, below the target
        {0.1, 0.25, -0.01, 0.11},  // negative step rises toward the target
        {0.3, 0.25, -0.01, 0.3},   // negative step, already above: stays
    };
    for (const ApproachCase& c : cases) {
        fire->setParams(c.cooling, c.target, c.step);
        fire->fuelRepeats = 0;
        fire->burn(-1);
        EXPECT_DOUBLE_EQ(fire->cooling, c.expected) << c.cooling << " " << c.target << " " << c.step;
    }
}

TEST_F(FireTest, ShowCoolingFallsFor248FramesThenStays) {
    fire->setParams(3.5, 0.03, 0.014);
    fire->fuelRepeats = 0;
    int moves = 0;
    for (int frame = 0; frame < 300; ++frame) {
        const double before = fire->cooling;
        fire->burn(-1);
        moves += fire->cooling != before;
    }
    EXPECT_EQ(moves, 248);
    EXPECT_NEAR(fire->cooling, 0.028, 1e-9);
}

struct SpotsCase {
    int spots;
    bool drawn;
    uint16_t cell;
};

// A new fire's first frame: the spreading reads zeros, so only the bottom heat row, which the
// spreading never writes, can show, and only in the bottom screen row.
TEST_F(FireTest, FirstFrameHotSpotsUnderOneCell) {
    const SpotsCase cases[] = {
        {1, true, static_cast<uint16_t>(0x0E00 | (85 / 4 + 136))},   // v = 85, yellow
        {2, true, static_cast<uint16_t>(0x0F00 | (170 / 4 + 136))},  // v = 170, white
        {3, false, 0},                                               // v = 255, band 0
    };
    for (const SpotsCase& c : cases) {
        SetUp();
        markScreen();
        fire->fuelRepeats = 0;
        for (int k = 0; k < c.spots; ++k) at(fire->secondBuffer, kRows - 1, 3 * 10 + k) = 255;
        fire->burn(-1);
        if (c.drawn) {
            EXPECT_EQ(screen->cellAt(49, 10), c.cell) << c.spots;
            EXPECT_EQ(changedCells(), 1) << c.spots;
        } else {
            EXPECT_EQ(changedCells(), 0) << c.spots;
        }
    }
}

TEST_F(FireTest, FirstRealFrameDrawsOnlyTheBottomRow) {
    markScreen();
    fire->burn(-1);
    int bottom = 0;
    for (int r = 0; r < 50; ++r)
        for (int c = 0; c < 80; ++c) {
            const bool changed = screen->cellAt(r, c) != kSentinel;
            if (r < 49) {
                ASSERT_FALSE(changed) << r << "," << c;
            }
            bottom += changed;
        }
    EXPECT_GT(bottom, 0);
}

TEST_F(FireTest, BuffersAliasAfterTheFirstFrame) {
    fire->burn(-1);
    EXPECT_EQ(fire->heat, fire->nextHeat);
    EXPECT_EQ(fire->heat, fire->secondBuffer.data());
    fire->burn(-1);
    EXPECT_EQ(fire->heat, fire->secondBuffer.data());
}

struct NeighbourCase {
    int hotRow, hotCol;
    // Written positions (row above each centre that sees the hot value) and their values.
    std::vector<std::tuple<int, int, int>> written;
};

// One hot value in the read buffer reaches exactly the centres around it, one row up, and
// never the centre on it.
TEST_F(FireTest, SpreadingNeighboursAndDivisors) {
    const NeighbourCase cases[] = {
        // Inside: eight centres around (50,120), each with n = 8: 255 / 11.5 = 22.
        {50,
         120,
         {{48, 119, 22},
          {48, 120, 22},
          {48, 121, 22},
          {49, 119, 22},
          {49, 121, 22},
          {50, 119, 22},
          {50, 120, 22},
          {50, 121, 22}}},
        // Next to the bottom row: bottom centres have n = 5 (255 / 8.5 = 30).
        {98,
         5,
         {{96, 4, 22}, {96, 5, 22}, {96, 6, 22}, {97, 4, 22}, {97, 6, 22}, {98, 4, 30}, {98, 5, 30}, {98, 6, 30}}},
        // Left edge: centres in column 0 have n = 5, bottom-left corner n = 3 (255 / 6.5 = 39).
        {98,
         1,
         {{96, 0, 30}, {96, 1, 22}, {96, 2, 22}, {97, 0, 30}, {97, 2, 22}, {98, 0, 39}, {98, 1, 30}, {98, 2, 30}}},
        // Right edge and bottom-right corner.
        {98,
         238,
         {{96, 237, 22},
          {96, 238, 22},
          {96, 239, 30},
          {97, 237, 22},
          {97, 239, 30},
          {98, 237, 30},
          {98, 238, 30},
          {98, 239, 39}}},
        // The bottom row feeds only the centres above it and beside it; the top row only
        // centres in row 1.
        {99, 100, {{97, 99, 22}, {97, 100, 22}, {97, 101, 22}, {98, 99, 30}, {98, 101, 30}}},
        {0, 100, {{0, 99, 22}, {0, 100, 22}, {0, 101, 22}}},
    };
    for (const NeighbourCase& c : cases) {
        SetUp();
        fire->setParams(3.5, 0.0, 0.0);
        fire->fuelRepeats = 0;
        at(fire->firstBuffer, c.hotRow, c.hotCol) = 255;
        fire->burn(-1);
        std::vector<uint8_t> expected(24000, 0);
        for (auto [r, col, v] : c.written) at(expected, r, col) = static_cast<uint8_t>(v);
        for (int r = 0; r < kRows - 1; ++r)
            for (int col = 0; col < kCols; ++col)
                ASSERT_EQ(at(fire->secondBuffer, r, col), at(expected, r, col))
                    << "hot " << c.hotRow << "," << c.hotCol << " at " << r << "," << col;
    }
}

TEST_F(FireTest, EightNeighboursOf255AtCooling3_5) {
    fire->setParams(3.5, 0.0, 0.0);
    fire->fuelRepeats = 0;
    for (int r = 10; r <= 12; ++r)
        for (int c = 20; c <= 22; ++c) at(fire->firstBuffer, r, c) = 255;
    at(fire->firstBuffer, 11, 21) = 0;
    fire->burn(-1);
    EXPECT_EQ(at(fire->secondBuffer, 10, 21), 177);
}

TEST_F(FireTest, SpreadingNeverWritesTheBottomHeatRow) {
    fire->fuelRepeats = 0;
    for (uint8_t& b : fire->secondBuffer) b = 77;
    fire->burn(-1);
    for (int r = 0; r < kRows; ++r)
        for (int c = 0; c < kCols; ++c) ASSERT_EQ(at(fire->secondBuffer, r, c), r == kRows - 1 ? 77 : 0);
}

// From the second frame the pass runs in place: the value to the upper left of a centre is
// already this frame's.
TEST_F(FireTest, SecondFrameSpreadsInPlace) {
    fire->setParams(3.5, 0.0, 0.0);
    fire->fuelRepeats = 0;
    fire->burn(-1);
    at(fire->secondBuffer, 10, 20) = 255;
    fire->burn(-1);
    EXPECT_EQ(at(fire->secondBuffer, 10, 19), 22);  // 255 / 11.5
    EXPECT_EQ(at(fire->secondBuffer, 10, 20), 24);  // (22 + 255) / 11.5
    EXPECT_EQ(at(fire->secondBuffer, 10, 21), 2);   // 24 / 11.5; two buffers would give 22
}

struct BandCase {
    int sum;
    int32_t character;
    bool drawn;
    uint16_t cell;
};

TEST_F(FireTest, DrawBandsCharactersAndWrap) {
    const BandCase cases[] = {
        {29, -1, false, 0},       // v = 9, band 0
        {30, -1, true, 0x048A},   // v = 10: character 138, red
        {59, -1, true, 0x048C},   // v = 19, last red
        {60, -1, true, 0x0C8D},   // v = 20, first light red
        {209, -1, true, 0x0C99},  // v = 69, last light red
        {210, -1, true, 0x0E99},  // v = 70, first yellow
        {479, -1, true, 0x0EAF},  // v = 159, last yellow
        {480, -1, true, 0x0FB0},  // v = 160, first white
        {747, -1, true, 0x0FC6},  // v = 249: character 198, white
        {750, -1, false, 0},      // v = 250, band 0
        {765, -1, false, 0},      // v = 255, band 0
        {768, -1, false, 0},      // 256 wraps to v = 0
        {800, -1, true, 0x048A},  // 266 wraps to v = 10
        {1530, -1, false, 0},     // 510 wraps to v = 254, band 0
        {30, 254, true, 0x04FE},  {480, 254, true, 0x0FFE},   {747, 254, true, 0x0FFE},
        {300, 176, true, 0x0EB0}, {300, 0x1FE, true, 0x0EFE},  // only the low byte of the character counts
        {300, 32, true, 0x0E20},                               // a space on a coloured attribute is still drawn
    };
    for (const BandCase& c : cases) {
        SetUp();
        markScreen();
        // Spread the sum over the six heat values of cell (20, 30).
        int left = c.sum;
        for (int k = 0; k < 6; ++k) {
            const int v = left > 255 ? 255 : left;
            at(fire->firstBuffer, 40 + k / 3, 90 + k % 3) = static_cast<uint8_t>(v);
            left -= v;
        }
        ASSERT_EQ(left, 0);
        fire->draw(c.character);
        if (c.drawn) {
            EXPECT_EQ(screen->cellAt(20, 30), c.cell) << c.sum << " " << c.character;
            EXPECT_EQ(changedCells(), 1) << c.sum;
        } else {
            EXPECT_EQ(changedCells(), 0) << c.sum << " " << c.character;
        }
    }
}

// Replays the generator to predict the bottom heat row after one frame of fuel.
std::vector<uint8_t> expectedBottomFuel(std::vector<uint8_t> row, uint32_t seed, int repeats, bool stopped) {
    Random model(seed);
    for (int k = 0; k < repeats; ++k) {
        for (int cold = 0; cold < 3; ++cold) row[model.next() * 239 / 32767] = 0;
        if (!stopped)
            row[model.next() * 239 / 32767] = 255;
        else
            row[239] = 0;
    }
    return row;
}

uint32_t stateAfterDraws(uint32_t seed, int draws) {
    Random model(seed);
    for (int i = 0; i < draws; ++i) model.next();
    return model.state;
}

struct FuelCase {
    bool stopped;
    int drawsPerRepeat;
};

TEST_F(FireTest, BurnFuelSpotsAndDraws) {
    const FuelCase cases[] = {{false, 4}, {true, 3}};
    for (const FuelCase& c : cases) {
        SetUp();
        at(fire->secondBuffer, kRows - 1, kCols - 1) = 99;
        if (c.stopped) fire->stopFuel();
        random.seed(555);
        fire->burn(-1);
        const uint32_t after = random.state;
        EXPECT_EQ(after, stateAfterDraws(555, 25 * c.drawsPerRepeat)) << c.stopped;
        std::vector<uint8_t> start(kCols, 0);
        start[kCols - 1] = 99;
        const std::vector<uint8_t> expected = expectedBottomFuel(start, 555, 25, c.stopped);
        for (int col = 0; col < kCols; ++col)
            ASSERT_EQ(at(fire->secondBuffer, kRows - 1, col), expected[col]) << c.stopped << " " << col;
        if (c.stopped) {
            EXPECT_EQ(at(fire->secondBuffer, kRows - 1, kCols - 1), 0);
        }
    }
}

TEST_F(FireTest, StoppedFuelLetsTheFireDie) {
    fire->setParams(3.5, 0.03, 0.014);
    for (int frame = 0; frame < 100; ++frame) fire->burn(-1);
    int hot = 0;
    for (uint8_t b : fire->secondBuffer) hot += b != 0;
    EXPECT_GT(hot, 0);
    fire->stopFuel();
    for (int frame = 0; frame < 400; ++frame) fire->burn(-1);
    markScreen();
    fire->burn(-1);
    EXPECT_EQ(changedCells(), 0);
}

struct KeyCase {
    int16_t f9, f8;
    int32_t before, after;
};

TEST_F(FireTest, FlickerKeysF9StopsF8RestartsF8Wins) {
    const KeyCase cases[] = {
        {0, 0, 0, 0}, {0, 0, 1, 1}, {1, 0, 0, 1}, {static_cast<int16_t>(0x8000), 0, 0, 1},
        {0, 1, 1, 0}, {0, 1, 0, 0}, {1, 1, 0, 0}, {1, 1, 1, 0},
    };
    for (const KeyCase& c : cases) {
        SetUp();
        fake.releaseKeys();
        fake.holdKey(Key::F9, c.f9);
        fake.holdKey(Key::F8, c.f8);
        fake.keyLog.clear();
        fire->fuelRepeats = 0;
        fire->fuelStopped = c.before;
        fire->burnFlicker(176);
        EXPECT_EQ(fire->fuelStopped, c.after) << c.f9 << " " << c.f8 << " " << c.before;
        EXPECT_EQ(fake.keyLog, (std::vector<Key>{Key::F9, Key::F8}));
    }
}

TEST_F(FireTest, BurnIgnoresTheKeys) {
    fake.holdKey(Key::F9, 1);
    fire->burn(-1);
    EXPECT_EQ(fire->fuelStopped, 0);
    EXPECT_TRUE(fake.keyLog.empty());
}

struct TickCase {
    uint32_t tick;
    double cooling;
};

TEST_F(FireTest, FlickerCoolingFollowsTheClockAsAReal) {
    const TickCase cases[] = {
        {0, 0.25},
        {150, 0.25 - std::sin(1.5) / 5},                  // not sin(1): the tick divides as a real
        {157, 0.25 - std::sin(1.57) / 5},                 // near the low end, 0.05
        {471, 0.25 - std::sin(4.71) / 5},                 // near the high end, 0.45
        {4294967295u, 0.25 - std::sin(42949672.95) / 5},  // unsigned, not -1
    };
    for (const TickCase& c : cases) {
        fake.setTick(c.tick);
        fire->fuelRepeats = 0;
        fire->burnFlicker(176);
        EXPECT_DOUBLE_EQ(fire->cooling, c.cooling) << c.tick;
    }
}

// The clock is read for every heat value the pass writes, and the last read decides.
TEST_F(FireTest, FlickerReadsTheClockForEveryValue) {
    fire->fuelRepeats = 0;
    fake.setTick(1000);
    fake.setTickStep(1);
    fake.tickReads = 0;
    fire->burnFlicker(176);
    EXPECT_EQ(fake.tickReads, 97 * 237);
    EXPECT_DOUBLE_EQ(fire->cooling, 0.25 - std::sin((1000 + 97 * 237 - 1) / 100.0) / 5);
    fake.tickReads = 0;
    fire->burn(-1);
    EXPECT_EQ(fake.tickReads, 0);
}

struct FlickerCase {
    int hotRow, hotCol, rowShift, colShift;
};

// The source of each value lies toward the middle, so heat drifts outward: a hot value shows
// up one row and two columns further from the middle.
TEST_F(FireTest, FlickerSpreadsOutward) {
    const FlickerCase cases[] = {
        {30, 50, -1, -2},   // upper left
        {30, 180, -1, +2},  // upper right
        {70, 50, +1, -2},   // lower left
        {70, 180, +1, +2},  // lower right
    };
    for (const FlickerCase& c : cases) {
        SetUp();
        fake.setTick(0);  // cooling 0.25: 255 / 8.25 = 30
        fire->fuelRepeats = 0;
        at(fire->firstBuffer, c.hotRow, c.hotCol) = 255;
        fire->burnFlicker(176);
        for (int r = 0; r < kRows; ++r)
            for (int col = 0; col < kCols; ++col) {
                const int dr = r - (c.hotRow + c.rowShift);
                const int dc = col - (c.hotCol + c.colShift);
                const bool near = std::abs(dr) <= 1 && std::abs(dc) <= 1 && (dr != 0 || dc != 0);
                ASSERT_EQ(at(fire->secondBuffer, r, col), near ? 30 : 0) << r << "," << col;
            }
    }
}

// Around the middle both halves read the middle rows and columns: the middle's heat is carried
// out to both sides, and the centre row and column themselves read from the lower and right half.
TEST_F(FireTest, FlickerAtTheMiddleSeam) {
    fake.setTick(0);
    fire->fuelRepeats = 0;
    at(fire->firstBuffer, 51, 121) = 255;
    fire->burnFlicker(176);
    std::vector<uint8_t> expected(24000, 0);
    for (int r : {49, 51, 52, 53})
        for (int col : {118, 119, 122, 123, 124}) at(expected, r, col) = 30;
    // These two read (51, 121) itself as their source centre.
    at(expected, 52, 119) = 0;
    at(expected, 52, 123) = 0;
    for (int r = 0; r < kRows; ++r)
        for (int col = 0; col < kCols; ++col)
            ASSERT_EQ(at(fire->secondBuffer, r, col), at(expected, r, col)) << r << "," << col;
}

TEST_F(FireTest, FlickerNeverWritesItsBorder) {
    fire->fuelRepeats = 0;
    for (uint8_t& b : fire->secondBuffer) b = 77;
    fire->burnFlicker(176);
    for (int r = 0; r < kRows; ++r)
        for (int c = 0; c < kCols; ++c) {
            const bool border = r < 2 || r == kRows - 1 || c < 2 || c == kCols - 1;
            ASSERT_EQ(at(fire->secondBuffer, r, c), border ? 77 : 0) << r << "," << c;
        }
}

// Replays the generator to predict the whole buffer after one frame of middle fuel on zeros:
// each spot draws its row, then its column.
std::vector<uint8_t> expectedMiddleFuel(std::vector<uint8_t> heat, uint32_t seed, int repeats, bool stopped) {
    Random model(seed);
    auto spot = [&]() -> uint8_t& {
        const int row = 44 + model.next() % 12;
        const int col = 114 + model.next() % 12;
        return heat[row * kCols + col];
    };
    for (int k = 0; k < repeats; ++k) {
        for (int cold = 0; cold < 3; ++cold) spot() = 0;
        if (!stopped)
            spot() = 255;
        else
            heat.back() = 0;
    }
    return heat;
}

TEST_F(FireTest, FlickerFuelStaysInTheMiddleSquare) {
    const FuelCase cases[] = {{false, 8}, {true, 6}};
    for (const FuelCase& c : cases) {
        SetUp();
        if (c.stopped) fire->stopFuel();
        at(fire->secondBuffer, kRows - 1, kCols - 1) = 99;
        random.seed(777);
        fire->burnFlicker(176);
        EXPECT_EQ(random.state, stateAfterDraws(777, 25 * c.drawsPerRepeat)) << c.stopped;
        std::vector<uint8_t> start(24000, 0);
        start.back() = 99;
        const std::vector<uint8_t> expected = expectedMiddleFuel(start, 777, 25, c.stopped);
        int hot = 0;
        for (int r = 0; r < kRows; ++r)
            for (int col = 0; col < kCols; ++col) {
                const uint8_t b = at(fire->secondBuffer, r, col);
                ASSERT_EQ(b, expected[r * kCols + col]) << c.stopped << " " << r << "," << col;
                if (b == 255) {
                    ++hot;
                    EXPECT_TRUE(r >= 44 && r <= 55 && col >= 114 && col <= 125) << r << "," << col;
                }
            }
        if (c.stopped) {
            EXPECT_EQ(hot, 0);
            EXPECT_EQ(fire->secondBuffer.back(), 0);
        } else {
            EXPECT_GT(hot, 0);
            EXPECT_EQ(fire->secondBuffer.back(), 99);
        }
    }
}

TEST_F(FireTest, FlickerDrawsItsCharacter) {
    for (int frame = 0; frame < 30; ++frame) {
        screen->clear();
        fire->burnFlicker(176);
    }
    int drawn = 0;
    for (uint16_t cell : screen->cells) {
        if (cell == 0) continue;
        ++drawn;
        ASSERT_EQ(cell & 0xFF, 176);
        const int attr = cell >> 8;
        ASSERT_TRUE(attr == 4 || attr == 12 || attr == 14 || attr == 15) << attr;
    }
    EXPECT_GT(drawn, 0);
}

}  // namespace

namespace {

// The spreading as plain loops over one buffer, read and written in place, one division per
// value: what the fire's faster passes must reproduce byte for byte.
void referenceUpward(std::vector<uint8_t>& h, double cooling) {
    for (int i = 1; i < kRows; ++i) {
        for (int j = 0; j < kCols; ++j) {
            const bool left = j == 0, right = j == kCols - 1, bottom = i == kRows - 1;
            int sum = h[(i - 1) * kCols + j];
            int n = 1;
            if (!left) sum += h[(i - 1) * kCols + j - 1] + h[i * kCols + j - 1], n += 2;
            if (!right) sum += h[(i - 1) * kCols + j + 1] + h[i * kCols + j + 1], n += 2;
            if (!bottom) {
                sum += h[(i + 1) * kCols + j], n += 1;
                if (!left) sum += h[(i + 1) * kCols + j - 1], n += 1;
                if (!right) sum += h[(i + 1) * kCols + j + 1], n += 1;
            }
            h[(i - 1) * kCols + j] = heatQuotient(sum, cooling + n);
        }
    }
}

void referenceOutward(std::vector<uint8_t>& h, uint32_t& tick, uint32_t step) {
    for (int i = 2; i <= kRows - 2; ++i) {
        const int g = i < kRows / 2 ? i + 1 : i - 1;
        for (int j = 2; j <= kCols - 2; ++j) {
            const double cooling = 0.25 - std::sin(static_cast<double>(tick) / 100.0) / 5.0;
            tick += step;
            const int c = j < kCols / 2 ? j + 2 : j - 2;
            int sum = 0;
            for (int r = g - 1; r <= g + 1; ++r)
                for (int k = c - 1; k <= c + 1; ++k)
                    if (r != g || k != c) sum += h[r * kCols + k];
            h[i * kCols + j] = heatQuotient(sum, cooling + 8);
        }
    }
}

}  // namespace

// Random heat, a cooling that changes every frame and a clock that moves now and then: the
// passes after the first frame, which run in place, give what the plain loops give.
TEST_F(FireTest, InPlaceSpreadingMatchesThePlainLoops) {
    const uint32_t steps[] = {0, 1, 7};
    for (const uint32_t step : steps) {
        SetUp();
        fire->fuelRepeats = 0;
        fire->setParams(3.5, 0.03, 0.014);
        fire->burn(-1);
        ASSERT_EQ(fire->heat, fire->nextHeat);
        std::srand(static_cast<unsigned>(step) + 1);
        for (uint8_t& v : fire->secondBuffer) v = static_cast<uint8_t>(std::rand() & 0xFF);
        for (int frame = 0; frame < 3; ++frame) {
            std::vector<uint8_t> expected = fire->secondBuffer;
            const double cooling = fire->cooling - 0.014;
            referenceUpward(expected, cooling);
            fire->burn(-1);
            ASSERT_EQ(fire->secondBuffer, expected) << "rising, step " << step << " frame " << frame;
        }
        uint32_t tick = 5000;
        fake.setTick(tick);
        fake.setTickStep(step);
        for (int frame = 0; frame < 3; ++frame) {
            std::vector<uint8_t> expected = fire->secondBuffer;
            referenceOutward(expected, tick, step);
            fire->burnFlicker(176);
            ASSERT_EQ(fire->secondBuffer, expected) << "flicker, step " << step << " frame " << frame;
            tick += 20;
            fake.setTick(tick);
        }
        fake.setTickStep(0);
    }
}
