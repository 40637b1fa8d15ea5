// The texture rotozoomer: its sine tables, the 12-bit fixed-point walk, the four
// orientations, and the index bookkeeping of step().
#include "images/Rotozoomer.h"
#include "ImageTestSupport.h"

using namespace imagetest;

namespace {

// Textures are made through a real file: each wanted console colour is stored swapped with
// kRawToConsole. Swapping bits 0 and 2 twice gives the colour back, so the loaded texel at (row,
// col) is colour(row, col). Each call writes a new file, numbered by pictures.
class RotozoomerTest : public ScreenTest {
protected:
    // A texture whose console Colour at (row, col) is colour(row, col), read from a real file.
    std::unique_ptr<Rotozoomer> zoomer(const std::function<int(int, int)>& colour) {
        std::vector<uint8_t> bytes(65536);
        for (int r = 0; r < 256; ++r)
            for (int c = 0; c < 256; ++c) bytes[r * 256 + c] = kRawToConsole[colour(r, c) & 15];
        const std::string path = dir.file("texture" + std::to_string(++pictures) + ".raw");
        writeBytes(path, bytes);
        auto z = std::make_unique<Rotozoomer>(*screen, path);
        EXPECT_EQ(z->loadError, "");
        return z;
    }
};

// Scrambled but deterministic, so a wrong texel is almost always a wrong Colour.
int scrambled(int r, int c) {
    // Multiplies the cell number, 0 to 65535, by a constant in unsigned 32-bit arithmetic, which
    // wraps. It keeps the top four bits, a Colour from 0 to 15.
    return static_cast<int>((static_cast<uint32_t>(r * 256 + c) * 2654435761u) >> 28);
}

// Division rounding toward minus infinity for a positive d. C++ truncates toward zero, so a
// negative x with a remainder is lowered by one; for example, floorDiv(-1, 4096) is 0 - 1 = -1.
int64_t floorDiv(int64_t x, int64_t d) {
    return x / d - ((x % d != 0) && (x < 0));
}
// The result of % keeps the sign of x, so adding 256 and reducing again maps -1 to 255 and 300 to
// 44.
int wrap256(int64_t x) {
    return static_cast<int>(((x % 256) + 256) % 256);
}

// The closed form of the walk: cell (r, c) shows texel row floor((r du + c dv) / 4096) and
// column floor((c du - r dv) / 4096), both modulo 256.
uint16_t expectedPlain(const Rotozoomer& z, int64_t du, int64_t dv, int r, int c) {
    const int row = wrap256(floorDiv(r * du + c * dv, 4096));
    const int col = wrap256(floorDiv(c * du - r * dv, 4096));
    return blockCell(z.texture[row * 256 + col]);
}

struct TableRow {
    int index, sine, zoom;
};

// The texture does not matter here; only the two tables are compared with fixed rows right after
// construction.
TEST_F(RotozoomerTest, TablesMatchTheirTellingRows) {
    const TableRow rows[] = {
        {0, 3276, 0},       {1, 3377, 201},     {2, 3478, 403},    {32, 6181, 5810},
        {64, 7372, 8191},   {127, 3327, 101},   {128, 3226, -100}, {160, 336, -5880},
        {191, -819, -8191}, {192, -818, -8190}, {224, 443, -5666}, {255, 3276, 0},
    };
    const auto z = zoomer(scrambled);
    for (const TableRow& t : rows) {
        EXPECT_EQ(z->sineTable[t.index], t.sine) << t.index;
        EXPECT_EQ(z->zoomTable[t.index], t.zoom) << t.index;
    }
}

TEST_F(RotozoomerTest, StartsAtZeroAndPlain) {
    const auto z = zoomer(scrambled);
    EXPECT_EQ(z->screen, screen.get());
    EXPECT_EQ(z->sineIndex, 0);
    EXPECT_EQ(z->zoomIndex, 0);
    EXPECT_EQ(z->mode, 0);
}

// With both indices 0, zoomTable[0] is 0, so du and dv are 0 and every one of the 80 * 50 cells
// shows texel (0, 0). The step then moves sineIndex down to 255, wrapping, and zoomIndex up to 1.
TEST_F(RotozoomerTest, FirstStepShowsTexelZeroEverywhere) {
    const auto z = zoomer([](int r, int c) { return r == 0 && c == 0 ? 9 : 2; });
    z->step();
    EXPECT_EQ(snapshotOf(*screen), std::vector<uint16_t>(4000, blockCell(9)));
    EXPECT_EQ(z->sineIndex, 255);
    EXPECT_EQ(z->zoomIndex, 1);
}

// The second step uses sineIndex 255 and zoomIndex 1, so sineTable[255] = 3276, sineTable[127] =
// 3327 and zoomTable[1] = 201. du is floor(3276 * 10 * 201 / 4096) = floor(6584760 / 4096) = 1607.
// dv is floor(3327 * 2010 / 4096) = floor(6687270 / 4096) = 1632.
TEST_F(RotozoomerTest, SecondStepWalksWithDu1607Dv1632) {
    const auto marked = zoomer([](int r, int c) { return r == 50 && c == 11 ? 14 : 3; });
    marked->step();
    marked->step();
    // The bottom-right cell (49, 79) reads texel row floor((49 * 1607 + 79 * 1632) / 4096) =
    // floor(207671 / 4096) = 50. Its column is floor((79 * 1607 - 49 * 1632) / 4096) = floor(46985
    // / 4096) = 11, which is the one marked texel.
    EXPECT_EQ(cell(49, 79), blockCell(14));

    resetScreen();
    const auto z = zoomer(scrambled);
    z->step();
    z->step();
    for (int r = 0; r < 50; ++r)
        for (int c = 0; c < 80; ++c) ASSERT_EQ(cell(r, c), expectedPlain(*z, 1607, 1632, r, c)) << r << "," << c;
}

TEST_F(RotozoomerTest, ShiftsRoundDown) {
    const struct {
        int64_t value, floor;
    } cases[] = {{0, 0}, {4095, 0}, {4096, 1}, {-1, -1}, {-4096, -1}, {-4097, -2}, {-8192, -2}, {603801560, 147412}};
    // fixedFloor must round down like floorDiv by 4096. So -1 and -4096 give -1, -4097 gives -2,
    // and 603801560 / 4096 = 147412.49 gives 147412.
    for (const auto& k : cases) EXPECT_EQ(fixedFloor(k.value), k.floor) << k.value;

    // p * 10 * z = -10 gives du = -1 (not 0): one step left of texel column 0 is column 255,
    // one row down from texel row 0 is row 255.
    const auto z = zoomer(scrambled);
    z->render(-1, 0, 1);
    // Cell (0, 0) sums to zero in both coordinates, so it shows texel 0 for any du and dv.
    EXPECT_EQ(cell(0, 0), blockCell(z->texture[0]));
    EXPECT_EQ(cell(0, 1), blockCell(z->texture[255]));
    EXPECT_EQ(cell(1, 0), blockCell(z->texture[255 * 256]));
}

struct RenderCase {
    int32_t p, q, z;
};

// du and dv are worked out apart from the Rotozoomer, in 64 bits and rounded down. For (3478,
// 3478, -100) the product is -3478000, and floor(-3478000 / 4096) = -850, not the truncated -849.
// Each case starts from a reset screen.
TEST_F(RotozoomerTest, RenderFollowsTheClosedForm) {
    const auto zm = zoomer(scrambled);
    const RenderCase cases[] = {
        {3276, 3226, 0},    {3276, 3327, 201}, {7372, -819, 8191}, {-819, 7372, -8191}, {336, 6181, -5880},
        {443, 3226, -5666}, {-1, 0, 1},        {0, -1, 1},         {6181, 336, 5810},   {3478, 3478, -100},
    };
    for (const RenderCase& k : cases) {
        SCOPED_TRACE(std::to_string(k.p) + " " + std::to_string(k.q) + " " + std::to_string(k.z));
        resetScreen();
        zm->render(k.p, k.q, k.z);
        const int64_t du = floorDiv(int64_t{k.p} * 10 * k.z, 4096);
        const int64_t dv = floorDiv(int64_t{k.q} * 10 * k.z, 4096);
        for (int r = 0; r < 50; ++r)
            for (int c = 0; c < 80; ++c) ASSERT_EQ(cell(r, c), expectedPlain(*zm, du, dv, r, c)) << r << "," << c;
    }
}

// The mode 0 frame is the reference. Mode 1 puts plain cell (r, c) at (49 - r, c), mode 2 at (r,
// 79 - c), and mode 3 at both. setMode stores any value as given, and values outside 0 to 3 draw
// like mode 0.
TEST_F(RotozoomerTest, ModesFlipTheTarget) {
    const auto z = zoomer(scrambled);
    z->render(3276, 3327, 201);
    const std::vector<uint16_t> plain = snapshotOf(*screen);
    const struct {
        int mode;
        bool flipRows, flipColumns;
    } cases[] = {{0, false, false},  {1, true, false},  {2, false, true},  {3, true, true},
                 {-1, false, false}, {4, false, false}, {7, false, false}, {-3, false, false}};
    for (const auto& k : cases) {
        resetScreen();
        z->setMode(k.mode);
        EXPECT_EQ(z->mode, k.mode);
        z->render(3276, 3327, 201);
        for (int r = 0; r < 50; ++r) {
            for (int c = 0; c < 80; ++c) {
                const int tr = k.flipRows ? 49 - r : r;
                const int tc = k.flipColumns ? 79 - c : c;
                ASSERT_EQ(cell(tr, tc), plain[r * 80 + c]) << "mode " << k.mode << " " << r << "," << c;
            }
        }
    }
}

// A checkerboard of colours 0 and 5 is stepped 40 times. After each step no cell may still hold
// kMarker from the reset, so black texels are written, not skipped.
TEST_F(RotozoomerTest, EveryCellIsWrittenBlackIncluded) {
    const auto z = zoomer([](int r, int c) { return (r + c) % 2 == 0 ? 0 : 5; });
    for (int i = 0; i < 40; ++i) {
        resetScreen();
        z->step();
        for (uint16_t c : screen->cells) ASSERT_NE(c, kMarker) << "step " << i;
    }
}

// Each step lowers sineIndex by one and raises zoomIndex by one, both modulo 256, so 256 steps
// bring both back to 0. Stepping leaves mode 2 untouched.
TEST_F(RotozoomerTest, IndicesWrapAfter256Steps) {
    const auto z = zoomer(scrambled);
    z->setMode(2);
    for (int i = 1; i <= 256; ++i) {
        z->step();
        ASSERT_EQ(z->sineIndex, (256 - i) % 256) << i;
        ASSERT_EQ(z->zoomIndex, i % 256) << i;
    }
    EXPECT_EQ(z->sineIndex, 0);
    EXPECT_EQ(z->zoomIndex, 0);
    EXPECT_EQ(z->mode, 2);
}

TEST_F(RotozoomerTest, StepUsesIndicesHalfATableApart) {
    // After 40 steps sineIndex is 216 and zoomIndex 40; the next frame uses sineTable[216],
    // sineTable[88] and zoomTable[40].
    const auto z = zoomer(scrambled);
    for (int i = 0; i < 40; ++i) z->step();
    resetScreen();
    z->step();
    const std::vector<uint16_t> stepped = snapshotOf(*screen);
    resetScreen();
    // Index 88 pairs with 216 because 216 + 128 = 344 and 344 - 256 = 88. Equal frames show that
    // step renders with the indices it holds before moving them.
    z->render(z->sineTable[216], z->sineTable[88], z->zoomTable[40]);
    EXPECT_EQ(snapshotOf(*screen), stepped);
}

}  // namespace
