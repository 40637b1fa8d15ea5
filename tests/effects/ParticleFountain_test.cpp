/*
 * Tests ParticleFountain: its scaled cosine and sine tables, the seeded shuffle of 256 directions,
 * and the emission of up to 30 particles a step into a fixed pool. It also covers the depth drop
 * of 8 per step, freeing at the plane edges, depth-based colour, and the slowly moving emitter and
 * spread. A Harness supplies the calendar value the fountain seeds from, and ModelRandom
 * recomputes the generator's draws on its own, so expected shuffles and colours can be derived.
 * Each test drives step() and inspects the public pool, counters and screen cells; the 320-by-200
 * plane maps onto the 80-by-50 screen by dividing by 4.
 */
#include "effects/ParticleFountain.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "effects/Random.h"
#include "ports/Platform.h"
#include "screen/AsciiEngine.h"
#include "tests/support/Harness.h"

namespace {

// An independent model of the show's generator, for the expected shuffle.
struct ModelRandom {
    uint32_t state;
    // One linear congruential step; bits 16 to 30 of the new state are returned, so results lie in
    // 0..32767.
    int next() {
        state = state * 214013u + 2531011u;
        return static_cast<int>((state >> 16) & 32767u);
    }
};

// Colour in the high byte and character 219 in the low byte, the cell value the fountain writes.
uint16_t fountainBlock(int colour) {
    return static_cast<uint16_t>((colour << 8) | 219);
}

class ParticleFountainTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The fountain reads only the calendar clock, for its seed.
        platformStub.setCalendar(1234567890);
        screen = std::make_unique<AsciiEngine>(80, 50);
        fountain = std::make_unique<ParticleFountain>(*screen, random, platformStub);
        // Cleared after construction, so any non-zero cell afterwards came from step().
        screen->clear();
    }

    // A record with depth 0 counts as free; liveCount must always match this count.
    int recordsInUse() const {
        return static_cast<int>(std::count_if(fountain->particles.begin(), fountain->particles.end(),
                                              [](const Particle& p) { return p.depth != 0; }));
    }
    // Marks every record live with a harmless particle, so that nothing is emitted.
    void fillPool() {
        // Depth 256 with zero velocity at the centre: drawn, dropped to 248 and kept, so the
        // record stays busy for one step.
        for (Particle& p : fountain->particles) p = Particle{0, 0, 160, 100, 256};
        fountain->liveCount = ParticleFountain::kPoolSize;
    }

    Harness platformStub;
    Random random;
    std::unique_ptr<AsciiEngine> screen;
    std::unique_ptr<ParticleFountain> fountain;
};

// Index i is i/256 of a turn, scaled by 128, with 0.5 added and then truncated. Negative halves
// therefore round toward zero: cos at 128 is -127.5 + 0.5, giving -127. The shortened two pi
// leaves index 255 at sin -2 and cos 128.
TEST_F(ParticleFountainTest, TablesUseTheShortTwoPiAndRoundHalfUp) {
    const struct {
        int i;
        int cos;
        int sin;
    } cases[] = {{0, 128, 0}, {32, 91, 91}, {64, 0, 128}, {128, -127, 0}, {192, 0, -127}, {255, 128, -2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.i);
        EXPECT_EQ(fountain->cosTable[c.i], c.cos);
        EXPECT_EQ(fountain->sinTable[c.i], c.sin);
    }
    for (int i = 0; i < 256; ++i) {
        const double a = i * 6.283185307 * 0.00390625;
        EXPECT_EQ(fountain->cosTable[i], static_cast<int>(std::cos(a) * 128 + 0.5)) << i;
        EXPECT_EQ(fountain->sinTable[i], static_cast<int>(std::sin(a) * 128 + 0.5)) << i;
        EXPECT_GE(fountain->cosTable[i], -127);
        EXPECT_LE(fountain->cosTable[i], 128);
    }
}

// The constructor starts order at 0..255 and runs 128 passes of 256 swaps, exchanging slot i with
// slot next() % 256.
TEST_F(ParticleFountainTest, OrderIsTheCalendarSeededShuffleOf32768Draws) {
    // 0x1'0000'0005 checks that only the low 32 bits seed the generator, since the model starts
    // from 5.
    const int64_t seeds[] = {0, 1, 1234567890, 0x1'0000'0005LL};
    for (int64_t seed : seeds) {
        SCOPED_TRACE(seed);
        platformStub.setCalendar(seed);
        ParticleFountain f(*screen, random, platformStub);
        ModelRandom model{static_cast<uint32_t>(seed)};
        int order[256];
        for (int i = 0; i < 256; ++i) order[i] = i;
        for (int pass = 0; pass < 128; ++pass) {
            for (int i = 0; i < 256; ++i) std::swap(order[i], order[model.next() % 256]);
        }
        for (int i = 0; i < 256; ++i) ASSERT_EQ(f.order[i], order[i]) << i;
        // The show's later draws continue from the fountain's seed.
        EXPECT_EQ(random.state, model.state);
    }
}

// The emitter starts at angles 64 and 0, whose cosine and sine are 0, so births land at (160,
// 100). Spread starts at 60, and each particle is drawn at depth 256 and then drops to 248.
TEST_F(ParticleFountainTest, FirstStepEmitsThirtyFromTheCentreInColourOne) {
    fountain->step();
    EXPECT_EQ(fountain->liveCount, 30);
    EXPECT_EQ(recordsInUse(), 30);
    EXPECT_EQ(fountain->orderIndexX, 30);
    EXPECT_EQ(fountain->orderIndexY, 30);
    for (int i = 0; i < 30; ++i) {
        SCOPED_TRACE(i);
        const Particle& p = fountain->particles[i];
        EXPECT_EQ(p.originX, 160);
        EXPECT_EQ(p.originY, 100);
        EXPECT_EQ(p.velX, fountain->cosTable[fountain->order[i]] * 60);
        EXPECT_EQ(p.velY, fountain->sinTable[fountain->order[i]] * 60);
        EXPECT_EQ(p.depth, 248);
        const int x = p.velX / 256 + 160;
        const int y = p.velY / 256 + 100;
        // The largest offset is 128 * 60 / 256 = 30 points, or 7.5 cells, so every particle stays
        // within 8 cells of (25, 40).
        EXPECT_LE(std::abs(y / 4 - 25), 8);
        EXPECT_LE(std::abs(x / 4 - 40), 8);
        EXPECT_EQ(screen->cellAt(y / 4, x / 4), fountainBlock(1));
    }
    // Only those cells are drawn, and only in dark blue.
    int drawn = 0;
    for (int row = 0; row < 50; ++row) {
        for (int col = 0; col < 80; ++col) {
            const uint16_t c = screen->cellAt(row, col);
            if (c == 0) continue;
            ++drawn;
            EXPECT_EQ(c, fountainBlock(1));
            EXPECT_LE(std::abs(row - 25), 8);
            EXPECT_LE(std::abs(col - 40), 8);
        }
    }
    EXPECT_GT(drawn, 0);
    EXPECT_LE(drawn, 30);
    // Each step moves the emitter's x angle by 2 and its y angle by 1.
    EXPECT_EQ(fountain->emitAngleX, 66);
    EXPECT_EQ(fountain->emitAngleY, 1);
}

// Emission fills the lowest-indexed free records and stops when the pool is full or 30 are born,
// whichever comes first.
TEST_F(ParticleFountainTest, AFullPoolEmitsNothingAndANearlyFullOneStopsWhenFull) {
    const struct {
        int freeRecords;
        int expectedEmitted;
    } cases[] = {{0, 0}, {1, 1}, {10, 10}, {29, 29}, {30, 30}, {31, 30}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.freeRecords);
        ParticleFountain f(*screen, random, platformStub);
        for (Particle& p : f.particles) p = Particle{0, 0, 160, 100, 256};
        // Free records spread over the pool, every 97th from record 5.
        std::vector<int> freed;
        for (int i = 0; i < c.freeRecords; ++i) {
            // Records 5, 102, 199 and so on; the highest, 5 + 97 * 30 = 2915, is well inside the
            // pool.
            f.particles[5 + 97 * i].depth = 0;
            freed.push_back(5 + 97 * i);
        }
        f.liveCount = ParticleFountain::kPoolSize - c.freeRecords;
        f.step();
        EXPECT_EQ(f.orderIndexX, c.expectedEmitted);
        EXPECT_EQ(f.liveCount, ParticleFountain::kPoolSize - c.freeRecords + c.expectedEmitted);
        // The lowest free records are the ones taken.
        for (int i = 0; i < c.freeRecords; ++i) {
            const bool taken = i < c.expectedEmitted;
            EXPECT_EQ(f.particles[freed[i]].depth, taken ? 248 : 0) << freed[i];
        }
    }
}

struct EdgeCase {
    int velX, velY, originX, originY;
    bool freed;
    int row, col;
};

// A particle's plane position is velocity / depth + origin. A position of exactly 0, or of 320 in
// x or 200 in y and beyond, frees the record and lowers liveCount. Positions 1 and 319 land in
// columns 0 and 79, and 199 lands in row 49; origin 20 puts the other axis at row or column 5.
TEST_F(ParticleFountainTest, ThePlaneEdgesFreeAtExactlyZeroAndTheFarSide) {
    // At depth 256 a velocity of 256 * d moves the particle d points from its origin.
    const EdgeCase cases[] = {
        {-160 * 256, 0, 160, 100, true, 0, 0},  // x = 0
        {160 * 256, 0, 160, 100, true, 0, 0},   // x = 320
        {-159 * 256, 0, 160, 20, false, 5, 0},  // x = 1
        {159 * 256, 0, 160, 20, false, 5, 79},  // x = 319
        {0, -100 * 256, 20, 100, true, 0, 0},   // y = 0
        {0, 100 * 256, 20, 100, true, 0, 0},    // y = 200
        {0, -99 * 256, 20, 100, false, 0, 5},   // y = 1
        {0, 99 * 256, 20, 100, false, 49, 5},   // y = 199
        {-200 * 256, 0, 160, 100, true, 0, 0},  // far off on the left
        {0, 300 * 256, 160, 100, true, 0, 0},   // far off below
    };
    for (const EdgeCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.velX << "," << c.velY);
        // A full pool means no births, so particle 0 is the only change.
        fillPool();
        screen->clear();
        fountain->particles[0] = Particle{c.velX, c.velY, c.originX, c.originY, 256};
        fountain->step();
        EXPECT_EQ(fountain->particles[0].depth, c.freed ? 0 : 248);
        EXPECT_EQ(fountain->liveCount, c.freed ? 3839 : 3840);
        if (!c.freed) {
            const uint16_t cell = screen->cellAt(c.row, c.col);
            // Only the character byte is checked, because the colour depends on a random draw.
            EXPECT_EQ(cell & 0xFF, 219);
        }
    }
}

// Class is depth / 16 minus a random 0..3, so depth 64 gives 4 - r.
TEST_F(ParticleFountainTest, DepthSixtyFourDrawsClassFourMinusARandomZeroToThree) {
    // Colour by the draw's remainder: class 4 is light cyan, classes 1 to 3 white.
    const int colourByRemainder[4] = {11, 15, 15, 15};
    bool seen[4] = {};
    for (uint32_t seed = 1; seed < 64; ++seed) {
        fillPool();
        screen->clear();
        fountain->particles[0] = Particle{0, 0, 40, 40, 64};
        ModelRandom model{seed};
        // Seeded like the fountain's generator; the test expects particle 0's colour to use the
        // first draw after seeding.
        const int remainder = model.next() % 4;
        seen[remainder] = true;
        random.seed(seed);
        fountain->step();
        ASSERT_EQ(screen->cellAt(10, 10), fountainBlock(colourByRemainder[remainder])) << seed;
        // One step lowers the depth by 8, from 64 to 56.
        EXPECT_EQ(fountain->particles[0].depth, 56);
    }
    // Seeds 1 to 63 between them produce all four remainders.
    for (bool s : seen) EXPECT_TRUE(s);
}

TEST_F(ParticleFountainTest, DepthClassClampsAtBothEnds) {
    const struct {
        int depth;
        int colourForRemainder[4];
    } cases[] = {
        {256, {1, 1, 1, 1}},     // 16 - r, clamped to 15 and above: all dark blue
        {16, {15, 15, 15, 15}},  // 1 - r: clamped to 0
        {8, {15, 15, 15, 15}},
        {136, {9, 9, 9, 9}},  // 8 - r for r 0..3: classes 8, 7, 6, 5 -> 9, 11, 11, 11
    };
    for (const auto& c : cases) {
        for (uint32_t seed = 1; seed < 24; ++seed) {
            fillPool();
            screen->clear();
            fountain->particles[0] = Particle{0, 0, 40, 40, c.depth};
            ModelRandom model{seed};
            const int r = model.next() % 4;
            int expected = c.colourForRemainder[r];
            // 136 / 16 = 8, so r = 0 gives class 8 and colour 9, and r = 1..3 give classes 7, 6
            // and 5, all colour 11.
            if (c.depth == 136) expected = r == 0 ? 9 : 11;
            random.seed(seed);
            fountain->step();
            ASSERT_EQ(screen->cellAt(10, 10), fountainBlock(expected)) << c.depth << " seed " << seed;
        }
    }
}

TEST_F(ParticleFountainTest, AParticleAtDepthSixteenIsDrawnOnceMoreThenFreed) {
    fillPool();
    // At depth 16 it is at x = 1500 / 16 + 160 = 253; at depth 8 at 347, off the plane.
    fountain->particles[0] = Particle{1500, 0, 160, 100, 16};
    fountain->step();
    EXPECT_EQ(fountain->particles[0].depth, 8);
    EXPECT_EQ(screen->cellAt(25, 63) & 0xFF, 219);
    EXPECT_EQ(fountain->liveCount, 3840);
    fountain->step();
    EXPECT_EQ(fountain->particles[0].depth, 0);
    EXPECT_EQ(fountain->liveCount, 3839);
}

// The j-th birth in a frame takes direction order[(start + j) % 256], times the current spreads,
// so directions walk the shuffled order and wrap after 256.
TEST_F(ParticleFountainTest, DirectionsRepeatWithPeriod256) {
    for (int frame = 0; frame < 40; ++frame) {
        const int start = fountain->orderIndexX;
        const int spreadX = fountain->spreadX;
        const int spreadY = fountain->spreadY;
        std::vector<bool> before(3840);
        for (int i = 0; i < 3840; ++i) before[i] = fountain->particles[i].depth != 0;
        fountain->step();
        // The pool never fills here, so 30 are born every frame.
        ASSERT_EQ(fountain->orderIndexX, (30 * (frame + 1)) % 256);
        ASSERT_EQ(fountain->orderIndexY, fountain->orderIndexX);
        int j = 0;
        // New particles are matched, in index order, to the records that were free before the
        // step.
        for (int i = 0; i < 3840 && j < 30; ++i) {
            if (before[i]) continue;
            const Particle& p = fountain->particles[i];
            const int dir = fountain->order[(start + j) % 256];
            ASSERT_EQ(p.velX, fountain->cosTable[dir] * spreadX) << frame << " " << j;
            ASSERT_EQ(p.velY, fountain->sinTable[dir] * spreadY) << frame << " " << j;
            ++j;
        }
        ASSERT_EQ(j, 30);
    }
}

TEST_F(ParticleFountainTest, EmitterRunsAFigureOfEightInsideItsBox) {
    // Every emitter angle pair the fountain passes through keeps the birth point in the box.
    for (int frame = 0; frame < 256; ++frame) {
        // cos * 120 / 256 truncates toward zero, so the table range -127..128 gives offsets of
        // -59..60 and x in 101..220. For y, * 80 / 256 gives -39..40 and y in 61..140.
        const int x = fountain->cosTable[fountain->emitAngleX] * 120 / 256 + 160;
        const int y = fountain->sinTable[fountain->emitAngleY] * 80 / 256 + 100;
        EXPECT_GE(x, 101);
        EXPECT_LE(x, 220);
        EXPECT_GE(y, 61);
        EXPECT_LE(y, 140);
        fountain->step();
    }
    // Half the x cycle, a quarter of the y cycle: back where it began after 256 frames.
    EXPECT_EQ(fountain->emitAngleX, 64);
    EXPECT_EQ(fountain->emitAngleY, 0);
}

TEST_F(ParticleFountainTest, BirthPointsFollowTheEmitterAngles) {
    // Truncation toward zero after the multiplication: the box is x 101..220, y 61..140.
    const struct {
        int angleX, angleY;
        int originX, originY;
    } cases[] = {
        {64, 0, 160, 100}, {0, 64, 220, 140}, {128, 192, 101, 61}, {32, 32, 202, 128}, {160, 160, 118, 72},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.angleX << "," << c.angleY);
        ParticleFountain f(*screen, random, platformStub);
        f.emitAngleX = static_cast<uint8_t>(c.angleX);
        f.emitAngleY = static_cast<uint8_t>(c.angleY);
        f.step();
        for (int i = 0; i < 30; ++i) {
            ASSERT_EQ(f.particles[i].originX, c.originX) << i;
            ASSERT_EQ(f.particles[i].originY, c.originY) << i;
        }
    }
}

// The spreads and their angles update only when frameCount before the step is not a multiple of 5.
// The new spread is table * 70 / 256 + 60, and both angles then advance by 1. frameCount is a
// byte, so 255 wraps to 0.
TEST_F(ParticleFountainTest, SpreadPausesOnMultiplesOfFive) {
    const struct {
        int frameCount;
        bool updates;
    } cases[] = {{0, false}, {1, true}, {4, true}, {5, false}, {6, true}, {250, false}, {254, true}, {255, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.frameCount);
        fountain->frameCount = static_cast<uint8_t>(c.frameCount);
        fountain->spreadAngleX = 10;
        fountain->spreadAngleY = 200;
        fountain->spreadX = -1;
        fountain->spreadY = -1;
        fountain->step();
        EXPECT_EQ(fountain->frameCount, (c.frameCount + 1) % 256);
        if (c.updates) {
            EXPECT_EQ(fountain->spreadX, fountain->cosTable[10] * 70 / 256 + 60);
            EXPECT_EQ(fountain->spreadY, fountain->sinTable[200] * 70 / 256 + 60);
            EXPECT_EQ(fountain->spreadAngleX, 11);
            EXPECT_EQ(fountain->spreadAngleY, 201);
        } else {
            EXPECT_EQ(fountain->spreadX, -1);
            EXPECT_EQ(fountain->spreadAngleX, 10);
            EXPECT_EQ(fountain->spreadAngleY, 200);
        }
    }
}

// The spread formula keeps each spread in 60 + (-34..35), that is 26..95, and the pool count must
// agree with liveCount after every step.
TEST_F(ParticleFountainTest, LongRunKeepsTheLiveCountAndSpreadsInRange) {
    for (int frame = 0; frame < 3000; ++frame) {
        fountain->step();
        ASSERT_EQ(fountain->liveCount, recordsInUse()) << frame;
        ASSERT_GE(fountain->spreadX, 26);
        ASSERT_LE(fountain->spreadX, 95);
        ASSERT_GE(fountain->spreadY, 26);
        ASSERT_LE(fountain->spreadY, 95);
        for (const Particle& p : fountain->particles) ASSERT_GE(p.depth, 0);
    }
    // 30 are born every frame and each lives at most 31 frames.
    EXPECT_LE(fountain->liveCount, 30 * 31);
    EXPECT_GT(fountain->liveCount, 0);
}

}  // namespace
