/*
 * Checks StarStreaks, a field of kDots dots. Each step moves every dot right by its speed and
 * draws a '.' where it lands. A dot that would pass column 79 wraps to column 0. It then takes two
 * numbers from the shared Random: its new row (mod 50), then its new speed (mod 6, plus 1). Steps
 * without a wrap draw none. Speeds 1–3 draw in colour 8 and speeds 4–6 in 15. Construction also
 * draws a row and then a speed for each dot, starting at column 0, and draws nothing.
 */
#include "effects/StarStreaks.h"

#include <gtest/gtest.h>

#include <memory>

#include "effects/Random.h"
#include "screen/AsciiEngine.h"

namespace {

class StarStreaksTest : public ::testing::Test {
protected:
    void SetUp() override {
        screen = std::make_unique<AsciiEngine>(80, 50);
        // Seeded before the stars are built, so a Random seeded with 4242 can replay the
        // construction draws.
        random.seed(4242);
        stars = std::make_unique<StarStreaks>(*screen, random);
    }

    // Parks every dot on its own row at column 0, speed 1: a step moves all and wraps none.
    void parkDots() {
        // With every dot at column 0 and speed 1, 79 steps bring all dots to column 79 and the
        // 80th wraps every one.
        for (int k = 0; k < StarStreaks::kDots; ++k) {
            stars->dotColumn[k] = 0;
            stars->dotRow[k] = k;
            stars->dotSpeed[k] = 1;
        }
    }

    Random random;
    std::unique_ptr<AsciiEngine> screen;
    std::unique_ptr<StarStreaks> stars;
};

TEST_F(StarStreaksTest, CreationDrawsRowThenSpeedPerDot) {
    Random model(4242);
    for (int k = 0; k < StarStreaks::kDots; ++k) {
        // Per dot the row is drawn first and the speed second.
        const int r1 = model.next();
        const int r2 = model.next();
        EXPECT_EQ(stars->dotColumn[k], 0u) << k;
        EXPECT_EQ(stars->dotRow[k], r1 % 50) << k;
        EXPECT_EQ(stars->dotSpeed[k], r2 % 6 + 1) << k;
    }
}

TEST_F(StarStreaksTest, CreationDrawsNothing) {
    for (uint16_t cell : screen->cells) ASSERT_EQ(cell, 0);
}

struct MoveCase {
    uint32_t column;
    int32_t speed;
    bool wraps;
    uint32_t landed;
};

TEST_F(StarStreaksTest, MoveAndWrap) {
    // 76 + 3 lands on 79, 76 + 4 = 80 wraps to 0, and 73 + 6 = 79 stays on screen.
    const MoveCase cases[] = {
        {76, 3, false, 79},  // lands on the last column
        {76, 4, true, 0},    // 80 wraps to column 0
        {79, 1, true, 0},   {74, 6, true, 0}, {0, 6, false, 6}, {73, 6, false, 79},
    };
    for (const MoveCase& c : cases) {
        // Rerunning SetUp gives each case a fresh screen, seed and field.
        SetUp();
        parkDots();
        stars->dotColumn[5] = c.column;
        stars->dotSpeed[5] = c.speed;
        stars->dotRow[5] = 40;
        // The model replays the two draws a wrap takes from seed 99, giving the expected row,
        // speed and generator state.
        Random model(99);
        const int r1 = model.next();
        const int r2 = model.next();
        const uint32_t afterTwo = model.state;
        // Reseeded after parking, so only this step's draws move the state; the other parked dots
        // only go from column 0 to 1.
        random.seed(99);
        stars->step();
        EXPECT_EQ(stars->dotColumn[5], c.landed) << c.column << "+" << c.speed;
        if (c.wraps) {
            // Exactly two draws: row, then speed.
            EXPECT_EQ(random.state, afterTwo);
            EXPECT_EQ(stars->dotRow[5], r1 % 50);
            EXPECT_EQ(stars->dotSpeed[5], r2 % 6 + 1);
        } else {
            EXPECT_EQ(random.state, 99u);
            EXPECT_EQ(stars->dotRow[5], 40);
            EXPECT_EQ(stars->dotSpeed[5], c.speed);
        }
        // After a wrap the new speed picks the colour.
        const int fg = stars->dotSpeed[5] <= 3 ? 8 : 15;
        // The attribute byte holds only the foreground, so the background stays 0.
        EXPECT_EQ(screen->cellAt(stars->dotRow[5], static_cast<int>(c.landed)), (fg << 8) | '.')
            << c.column << "+" << c.speed;
    }
}

struct ColourCase {
    int32_t speed;
    int colour;
};

TEST_F(StarStreaksTest, ColourBySpeed) {
    const ColourCase cases[] = {{1, 8}, {2, 8}, {3, 8}, {4, 15}, {5, 15}, {6, 15}};
    for (const ColourCase& c : cases) {
        SetUp();
        parkDots();
        stars->dotSpeed[0] = c.speed;
        stars->step();
        // Dot 0 is on row 0 and moves from column 0 to the column equal to its speed.
        EXPECT_EQ(screen->cellAt(0, c.speed), (c.colour << 8) | 46) << c.speed;
    }
}

TEST_F(StarStreaksTest, OneDotPerStarAndNoTrail) {
    parkDots();
    stars->step();
    stars->step();
    int drawn = 0;
    for (int r = 0; r < 50; ++r)
        for (int c = 0; c < 80; ++c)
            if (screen->cellAt(r, c) != 0) {
                ++drawn;
                EXPECT_LT(r, StarStreaks::kDots);
                // Two steps at speed 1 leave one dot at column 1 and another at column 2 on every
                // parked row.
                EXPECT_TRUE(c == 1 || c == 2) << r << "," << c;
            }
    // Each step draws every dot where it lands; the screen is cleared by the frame, not here.
    EXPECT_EQ(drawn, 2 * StarStreaks::kDots);
    screen->clear();
    stars->step();
    drawn = 0;
    for (uint16_t cell : screen->cells) drawn += cell != 0;
    EXPECT_EQ(drawn, StarStreaks::kDots);
}

TEST_F(StarStreaksTest, AFrameWithoutWrapsDrawsNoRandomNumbers) {
    parkDots();
    random.seed(7);
    for (int frame = 0; frame < 79; ++frame) stars->step();
    // 79 steps take every dot from column 0 to 79 without a wrap, so the generator is untouched.
    EXPECT_EQ(random.state, 7u);
    stars->step();  // every dot passes column 79 now
    // Every dot wraps at once, two draws each.
    EXPECT_EQ(random.state, [] {
        Random model(7);
        for (int i = 0; i < 2 * StarStreaks::kDots; ++i) model.next();
        return model.state;
    }());
}

TEST_F(StarStreaksTest, LongRunStaysOnScreen) {
    for (int frame = 0; frame < 2000; ++frame) {
        stars->step();
        for (int k = 0; k < StarStreaks::kDots; ++k) {
            // The column is unsigned, so this one bound also covers values that would otherwise be
            // negative.
            ASSERT_LE(stars->dotColumn[k], 79u);
            ASSERT_GE(stars->dotRow[k], 0);
            ASSERT_LT(stars->dotRow[k], 50);
            ASSERT_GE(stars->dotSpeed[k], 1);
            ASSERT_LE(stars->dotSpeed[k], 6);
        }
    }
}

}  // namespace
