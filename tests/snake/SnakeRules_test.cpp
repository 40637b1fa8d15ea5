/*
 * Checks the snake game's rules by writing its public fields directly and calling one of reset,
 * step, canMove or placeFood, then reading the fields back. The rules covered are the start state,
 * where food lands, scoring and growth, collisions with walls and the body, how held arrow keys
 * choose a turn, and the restart when no food cell is left. Each test builds a fresh game over an
 * 80 by 50 screen. The game gets the panel picture written to a scratch folder and a generator
 * with a fixed seed, so every food draw repeats from run to run.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "effects/Random.h"
#include "screen/AsciiEngine.h"
#include "snake/SnakeGame.h"
#include "tests/snake/SnakeTestSupport.h"

namespace {

using snaketest::KeyTablePlatform;
using snaketest::ModelRandom;

class SnakeRulesTest : public ::testing::Test {
protected:
    void SetUp() override {
        panelPath = snaketest::writePanelPicture();
        screen = std::make_unique<AsciiEngine>(80, 50);
        // The seed is set before the game is built because construction already draws the first
        // food from this generator.
        random.seed(12345);
        snake = std::make_unique<SnakeGame>(*screen, random, platformStub, panelPath);
    }

    // Lays out a snake from a list of cells, head first; food goes far out of the way.
    void layOut(std::initializer_list<SnakePoint> cells, int direction) {
        // Starting from zero lets the loop append the given cells in order. Entries past the new
        // length are left as they were but are never read. The food at (47, 47) stays clear of the
        // cells these tests move through.
        snake->length = 0;
        for (SnakePoint p : cells) snake->body[snake->length++] = p;
        snake->direction = direction;
        snake->food = SnakePoint{47, 47};
    }

    KeyTablePlatform platformStub;
    Random random;
    std::string panelPath;
    std::unique_ptr<AsciiEngine> screen;
    std::unique_ptr<SnakeGame> snake;
};

TEST_F(SnakeRulesTest, ConstructionStartsALengthOneSnakeAtTheCentre) {
    EXPECT_EQ(snake->length, 1);
    EXPECT_EQ(snake->body[0], (SnakePoint{24, 24}));
    EXPECT_EQ(snake->direction, 0);
    EXPECT_EQ(snake->score, 0);
    EXPECT_EQ(snake->highScore, 0);
    EXPECT_EQ(snake->lastScore, 0);
    EXPECT_EQ(snake->lastTime, 0);
    EXPECT_EQ(snake->moveCountdown, 0);
    // Directions are 0 up, 1 right, 2 down and 3 left. The open cells run from 1 to 48 on both
    // axes, inside walls at 0 and 49.
    EXPECT_EQ(snake->minX, 1);
    EXPECT_EQ(snake->minY, 1);
    EXPECT_EQ(snake->maxX, 48);
    EXPECT_EQ(snake->maxY, 48);
    EXPECT_EQ(snake->interfacePicture.width, 80);
    EXPECT_EQ(snake->interfacePicture.height, 50);
    // An empty loadError and an 80 by 50 size match the 80 bytes by 50 rows that writePanelPicture
    // writes.
    EXPECT_EQ(snake->interfacePicture.loadError, "");
}

TEST_F(SnakeRulesTest, FoodIsDrawnXThenYFromTheGeneratorWithinOneTo47) {
    for (uint32_t seed : {1u, 2u, 77u, 4000000000u, 123456789u}) {
        SCOPED_TRACE(seed);
        ModelRandom model{seed};
        // Redraw while the pair lands on the head, as the game does.
        int x, y;
        do {
            x = model.next() % 47 + 1;
            y = model.next() % 47 + 1;
        } while (x == 24 && y == 24);
        random.seed(seed);
        SnakeGame game(*screen, random, platformStub, panelPath);
        EXPECT_EQ(game.food, (SnakePoint{static_cast<int16_t>(x), static_cast<int16_t>(y)}));
        // Equal generator states show the game made exactly as many draws as the model, no more
        // and no fewer.
        EXPECT_EQ(random.state, model.state);
    }
}

TEST_F(SnakeRulesTest, FoodOnTheBodyIsDrawnAgain) {
    const uint32_t seed = 99;
    ModelRandom model{seed};
    // The first pair goes under the second segment, so placeFood must reject it and take the
    // second pair. The assert makes sure the two pairs differ, so the test can tell which one was
    // taken.
    const int x1 = model.next() % 47 + 1, y1 = model.next() % 47 + 1;
    const int x2 = model.next() % 47 + 1, y2 = model.next() % 47 + 1;
    ASSERT_FALSE(x1 == x2 && y1 == y2);
    layOut({{5, 5}, {static_cast<int16_t>(x1), static_cast<int16_t>(y1)}}, 0);
    random.seed(seed);
    EXPECT_TRUE(snake->placeFood());
    EXPECT_EQ(snake->food, (SnakePoint{static_cast<int16_t>(x2), static_cast<int16_t>(y2)}));
}

TEST_F(SnakeRulesTest, ResetLaysTheBodyBelowTheHead) {
    // The head is at (24, 24) and the body runs downward to (24, 28) while the direction is up, so
    // the first step moves away from the body.
    snake->reset(5);
    EXPECT_EQ(snake->length, 5);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(snake->body[i], (SnakePoint{24, static_cast<int16_t>(24 + i)})) << i;
    EXPECT_EQ(snake->direction, 0);
    for (int i = 0; i < 5; ++i) EXPECT_FALSE(snake->food == snake->body[i]);
}

TEST_F(SnakeRulesTest, ResetKeepsTheScoreBook) {
    // Each row gives the score and high score before reset, then the expected lastScore and
    // highScore after it. The score is copied into lastScore, and the high score is raised only by
    // a larger score: 37 over 20 gives 37, while 0 keeps 20.
    const struct {
        int score, highScore;
        int lastScore, newHighScore;
    } cases[] = {
        {37, 20, 37, 37},
        {0, 20, 0, 20},
        {20, 20, 20, 20},
        {5, 0, 5, 5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.score);
        snake->score = c.score;
        snake->highScore = c.highScore;
        snake->reset(1);
        EXPECT_EQ(snake->lastScore, c.lastScore);
        EXPECT_EQ(snake->highScore, c.newHighScore);
        EXPECT_EQ(snake->score, 0);
    }
}

TEST_F(SnakeRulesTest, EatingScoresTheLengthPlusTenAndGrowsAtTheTail) {
    const struct {
        int resetLength;
        int gain;
    } cases[] = {{5, 15}, {1, 11}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.resetLength);
        snake->reset(c.resetLength);
        snake->score = 100;
        // The food sits under the head because a meal is taken on the step that leaves the food's
        // cell.
        snake->food = snake->body[0];
        const SnakePoint tail = snake->body[c.resetLength - 1];
        // Player mode with no key held: the snake keeps going up.
        snake->step(true);
        EXPECT_EQ(snake->score, 100 + c.gain);
        EXPECT_EQ(snake->length, c.resetLength + 1);
        EXPECT_EQ(snake->body[0], (SnakePoint{24, 23}));
        // The new segment takes the old tail's cell.
        EXPECT_EQ(snake->body[c.resetLength], tail);
        // The new food avoids (24, 24), which the body now covers.
        EXPECT_FALSE(snake->food == (SnakePoint{24, 24}));
    }
}

TEST_F(SnakeRulesTest, TheHeadRestsOnTheFoodUntilTheNextStep) {
    snake->reset(1);
    snake->food = SnakePoint{24, 23};
    // Reaching the food scores nothing yet. The next step eats it for 1 + 10 and leaves the new
    // segment where the food lay.
    snake->step(true);
    EXPECT_EQ(snake->body[0], (SnakePoint{24, 23}));
    EXPECT_EQ(snake->score, 0);
    EXPECT_EQ(snake->length, 1);
    snake->step(true);
    EXPECT_EQ(snake->score, 11);
    EXPECT_EQ(snake->length, 2);
    EXPECT_EQ(snake->body[1], (SnakePoint{24, 23}));
}

TEST_F(SnakeRulesTest, MovingOntoTheTailIsACollision) {
    // A ring of four: moving down puts the head on the tail's cell.
    layOut({{10, 10}, {11, 10}, {11, 11}, {10, 11}}, 2);
    snake->score = 33;
    EXPECT_FALSE(snake->canMove(2));
    EXPECT_TRUE(snake->canMove(0));
    EXPECT_TRUE(snake->canMove(3));
    EXPECT_FALSE(snake->canMove(1));
    // With no key held, the collision restarts the game at the centre with length 1 and books 33
    // as lastScore.
    snake->step(true);
    EXPECT_EQ(snake->length, 1);
    EXPECT_EQ(snake->body[0], (SnakePoint{24, 24}));
    EXPECT_EQ(snake->lastScore, 33);
}

TEST_F(SnakeRulesTest, WallsStandAtZeroAndFortyNine) {
    const struct {
        int16_t x, y;
        int direction;
        bool survives;
    } cases[] = {
        {1, 10, 3, false},  {2, 10, 3, true},  {48, 10, 1, false}, {47, 10, 1, true},
        {10, 1, 0, false},  {10, 2, 0, true},  {10, 48, 2, false}, {10, 47, 2, true},
        {48, 48, 2, false}, {48, 48, 0, true}, {48, 48, 3, true},  {1, 1, 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y << " d" << c.direction);
        layOut({{c.x, c.y}}, c.direction);
        EXPECT_EQ(snake->canMove(c.direction), c.survives);
        snake->step(true);
        if (c.survives) {
            EXPECT_EQ(snake->length, 1);
            EXPECT_NE(snake->body[0], (SnakePoint{c.x, c.y}));
            EXPECT_GE(snake->body[0].x, 1);
            EXPECT_LE(snake->body[0].x, 48);
            EXPECT_GE(snake->body[0].y, 1);
            EXPECT_LE(snake->body[0].y, 48);
        } else {
            EXPECT_EQ(snake->body[0], (SnakePoint{24, 24}));
        }
    }
}

TEST_F(SnakeRulesTest, AnUnknownDirectionLeavesTheHeadWhereItIs) {
    layOut({{10, 10}, {10, 11}}, 0);
    // A direction outside 0..3 moves the head nowhere, and the unmoved head does not count as a
    // collision with itself.
    EXPECT_TRUE(snake->canMove(4));
    EXPECT_TRUE(snake->canMove(-1));
}

TEST_F(SnakeRulesTest, ArrowKeysAreTakenUpRightDownLeftPassingOverReversals) {
    const struct {
        int direction;
        std::set<Key> held;
        int expected;
    } cases[] = {
        {2, {Key::Up, Key::Right}, 1},
        {2, {Key::Up}, 2},
        {2, {}, 2},
        {0, {Key::Down}, 0},
        {0, {Key::Down, Key::Left}, 3},
        {1, {Key::Left}, 1},
        {1, {Key::Left, Key::Up}, 0},
        {3, {Key::Right, Key::Down}, 2},
        {3, {Key::Right}, 3},
        {2, {Key::Up, Key::Right, Key::Down, Key::Left}, 1},
        {0, {Key::Up, Key::Right, Key::Down, Key::Left}, 0},
        {1, {Key::Right, Key::Down}, 1},
        {0, {Key::Left, Key::Right}, 1},
    };
    // Where the next cell is behind the head, a reversal would be a collision.
    const SnakePoint behind[4] = {{20, 21}, {19, 20}, {20, 19}, {21, 20}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "direction " << c.direction << " keys " << c.held.size());
        layOut({{20, 20}, behind[c.direction]}, c.direction);
        platformStub.hold(c.held);
        snake->step(true);
        // Length 2 shows that no collision and restart happened.
        EXPECT_EQ(snake->length, 2);
        EXPECT_EQ(snake->direction, c.expected);
    }
}

TEST_F(SnakeRulesTest, KeysAreQueriedInOrderUntilOneIsTaken) {
    const struct {
        int direction;
        std::set<Key> held;
        std::vector<Key> queried;
    } cases[] = {
        {1, {}, {Key::Up, Key::Right, Key::Down, Key::Left}},
        {1, {Key::Up}, {Key::Up}},
        {2, {Key::Up, Key::Right}, {Key::Up, Key::Right}},
        {1, {Key::Down}, {Key::Up, Key::Right, Key::Down}},
    };
    for (const auto& c : cases) {
        layOut({{20, 20}}, c.direction);
        platformStub.hold(c.held);
        // The log is cleared after hold so that only the queries made by step are compared.
        platformStub.keyLog.clear();
        snake->step(true);
        EXPECT_EQ(platformStub.keyLog, c.queried);
    }
}

TEST_F(SnakeRulesTest, APlayerAtLengthOneCannotTurnBackEither) {
    // With no body behind it, the snake still refuses the reversal and keeps moving down to (20,
    // 21).
    layOut({{20, 20}}, 2);
    platformStub.hold({Key::Up});
    snake->step(true);
    EXPECT_EQ(snake->direction, 2);
    EXPECT_EQ(snake->body[0], (SnakePoint{20, 21}));
}

TEST_F(SnakeRulesTest, NoCellLeftForFoodStartsTheGameAgain) {
    // A snake covering every cell of columns and rows 1..47 leaves the food nowhere to go.
    snake->length = 0;
    // Odd rows are filled left to right and even rows right to left, 47 × 47 = 2209 segments
    // covering every cell food can take.
    for (int16_t y = 1; y <= 47; ++y) {
        for (int16_t i = 0; i < 47; ++i) {
            const int16_t x = (y % 2 == 1) ? static_cast<int16_t>(1 + i) : static_cast<int16_t>(47 - i);
            snake->body[snake->length++] = SnakePoint{x, y};
        }
    }
    snake->score = 4321;
    // placeFood finds no cell, returns false and restarts, booking the score first.
    EXPECT_FALSE(snake->placeFood());
    EXPECT_EQ(snake->length, 1);
    EXPECT_EQ(snake->body[0], (SnakePoint{24, 24}));
    EXPECT_EQ(snake->lastScore, 4321);
    EXPECT_GE(snake->highScore, 4321);
}

TEST_F(SnakeRulesTest, EatingTheLastFreeCellStartsAgainWithoutMoving) {
    // Every food cell but (47, 47) is covered; the head stands on the food there.
    snake->length = 0;
    // The head at (47, 47) is on the food, and the other 2208 food cells hold the body. Eating
    // leaves no cell for the next food, so the game restarts and books 2209 + 10 = 2219.
    snake->body[snake->length++] = SnakePoint{47, 47};
    for (int16_t y = 47; y >= 1; --y) {
        for (int16_t i = 0; i < 47; ++i) {
            const int16_t x = (y % 2 == 1) ? static_cast<int16_t>(47 - i) : static_cast<int16_t>(1 + i);
            if (x == 47 && y == 47) continue;
            snake->body[snake->length++] = SnakePoint{x, y};
        }
    }
    ASSERT_EQ(snake->length, 47 * 47);
    snake->food = SnakePoint{47, 47};
    snake->score = 0;
    // This is an autopilot step, so no keys are read.
    snake->step(false);
    EXPECT_EQ(snake->length, 1);
    EXPECT_EQ(snake->body[0], (SnakePoint{24, 24}));
    EXPECT_EQ(snake->lastScore, 47 * 47 + 10);
}

TEST_F(SnakeRulesTest, ALongSelfPlayingGameKeepsItsInvariants) {
    // Many autopilot games: segments stay on distinct field cells, food off the body.
    int best = 0;
    // The autopilot plays 20000 steps across its restarts. Each step checks the length, that the
    // cells stay inside 1..48 and are pairwise distinct, and that the food is inside 1..47.
    for (int move = 0; move < 20000; ++move) {
        snake->step(false);
        ASSERT_GE(snake->length, 1);
        ASSERT_LT(snake->length, SnakeGame::kMaxLength);
        for (int i = 0; i < snake->length; ++i) {
            const SnakePoint p = snake->body[i];
            ASSERT_TRUE(p.x >= 1 && p.x <= 48 && p.y >= 1 && p.y <= 48) << move;
            for (int j = i + 1; j < snake->length; ++j) ASSERT_FALSE(p == snake->body[j]) << move;
        }
        ASSERT_TRUE(snake->food.x >= 1 && snake->food.x <= 47 && snake->food.y >= 1 && snake->food.y <= 47);
        if (snake->length > best) best = snake->length;
    }
    // A best length over 5 and a positive high score show that the autopilot does eat and that at
    // least one game was booked.
    EXPECT_GT(best, 5);
    EXPECT_GT(snake->highScore, 0);
}

}  // namespace
