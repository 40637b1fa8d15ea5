/*
 * Checks how SnakeGame's autopilot picks the next direction, coded 0 up, 1 right, 2 down, 3 left,
 * with a point's y growing downward. When a way toward the food is open, it takes it, preferring a
 * sideways move toward the food's column, and draws nothing from the Random generator. Otherwise
 * it draws up to 30 times, next() % 4, taking the first open neighbour, and fails when none turns
 * up. ModelRandom replays the generator from a seed, so the tests can predict both the direction
 * and the state left behind. The fixture writes a panel picture and hands it to the game with an
 * 80x50 screen and a key-table platform stub.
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

class SnakeAutopilotTest : public ::testing::Test {
protected:
    void SetUp() override {
        panelPath = snaketest::writePanelPicture();
        screen = std::make_unique<AsciiEngine>(80, 50);
        snake = std::make_unique<SnakeGame>(*screen, random, platformStub, panelPath);
    }

    void layOut(const std::vector<SnakePoint>& cells, int direction, SnakePoint food) {
        snake->length = 0;
        // Sets the game's fields directly, head first at body[0], so each case starts from an
        // exact layout.
        for (SnakePoint p : cells) snake->body[snake->length++] = p;
        snake->direction = direction;
        snake->food = food;
    }

    // The direction the random tries pick from seed, or -1 when 30 tries find none open.
    int modelRandomChoice(uint32_t seed, const bool open[4]) {
        ModelRandom model{seed};
        for (int i = 0; i < 30; ++i) {
            const int d = model.next() % 4;
            if (open[d]) return d;
        }
        return -1;
    }

    KeyTablePlatform platformStub;
    Random random;
    std::string panelPath;
    std::unique_ptr<AsciiEngine> screen;
    std::unique_ptr<SnakeGame> snake;
};

struct GreedyCase {
    const char* name;
    std::vector<SnakePoint> body;
    int direction;
    SnakePoint food;
    int expected;
};

TEST_F(SnakeAutopilotTest, HeadsForTheFoodColumnsFirst) {
    // A neck cell in the sideways direction leaves only the vertical move; a snake of length one
    // has no neck, so it may reverse from down to up.
    const GreedyCase cases[] = {
        {"up and right, both open", {{20, 20}}, 0, {30, 10}, 1},
        {"up and left, both open", {{20, 20}}, 0, {10, 10}, 3},
        {"down and right, right taken", {{20, 20}, {21, 20}}, 3, {30, 30}, 2},
        {"down and left, left taken", {{20, 20}, {19, 20}}, 1, {10, 30}, 2},
        {"up and right, right taken", {{20, 20}, {21, 20}}, 3, {30, 10}, 0},
        {"straight below", {{20, 20}, {20, 19}}, 2, {20, 40}, 2},
        {"straight above, length one moving down", {{20, 20}}, 2, {20, 5}, 0},
        {"on the right wall, food down", {{48, 20}}, 1, {47, 30}, 3},
    };
    for (const GreedyCase& c : cases) {
        SCOPED_TRACE(c.name);
        layOut(c.body, c.direction, c.food);
        const uint32_t before = random.state;
        EXPECT_TRUE(snake->autopilot());
        EXPECT_EQ(snake->direction, c.expected);
        // The greedy rules draw nothing from the generator.
        EXPECT_EQ(random.state, before);
    }
}

struct RandomCase {
    const char* name;
    std::vector<SnakePoint> body;
    int direction;
    SnakePoint food;
    bool open[4];
};

TEST_F(SnakeAutopilotTest, FallsBackOnRandomTriesWhenNoWayTowardTheFoodIsOpen) {
    // Each layout blocks every way toward the food, such as the neck above a head moving down with
    // the food straight above; open lists the neighbours the fallback may pick.
    const RandomCase cases[] = {
        {"food straight right, right taken", {{20, 20}, {21, 20}, {21, 21}}, 3, {30, 20}, {true, false, true, true}},
        {"food straight above while moving down",
         {{20, 20}, {20, 19}, {20, 18}},
         2,
         {20, 5},
         {false, true, true, true}},
        {"food up-left, both ways taken",
         {{20, 20}, {19, 20}, {19, 19}, {20, 19}},
         1,
         {10, 10},
         {false, true, true, false}},
    };
    for (const RandomCase& c : cases) {
        for (uint32_t seed : {3u, 17u, 2024u, 99999u}) {
            SCOPED_TRACE(testing::Message() << c.name << " seed " << seed);
            layOut(c.body, c.direction, c.food);
            const int expected = modelRandomChoice(seed, c.open);
            ASSERT_NE(expected, -1);
            random.seed(seed);
            EXPECT_TRUE(snake->autopilot());
            EXPECT_EQ(snake->direction, expected);
            EXPECT_TRUE(c.open[snake->direction]);
        }
    }
}

TEST_F(SnakeAutopilotTest, ABoxedHeadFailsAfterThirtyTriesAndTheSnakeStartsAgain) {
    // Head at (10, 10) with every neighbour taken.
    const std::vector<SnakePoint> body = {{10, 10}, {10, 11}, {11, 11}, {11, 10}, {11, 9},
                                          {10, 9},  {9, 9},   {9, 10},  {9, 11}};
    // The food is far away at (30, 30), and the head's four neighbours are all body cells, so no
    // draw can succeed.
    layOut(body, 0, {30, 30});
    random.seed(5);
    ModelRandom model{5};
    // Thirty failed draws advance the model exactly as far as the autopilot must advance the
    // generator.
    for (int i = 0; i < 30; ++i) model.next();
    EXPECT_FALSE(snake->autopilot());
    EXPECT_EQ(snake->direction, 0);
    EXPECT_EQ(random.state, model.state);

    // From the same boxed layout with a score of 12, step starts the snake again: one cell at (24,
    // 24), with the old score kept in lastScore.
    layOut(body, 0, {30, 30});
    snake->score = 12;
    snake->step(false);
    EXPECT_EQ(snake->length, 1);
    EXPECT_EQ(snake->body[0], (SnakePoint{24, 24}));
    EXPECT_EQ(snake->lastScore, 12);
}

TEST_F(SnakeAutopilotTest, AnOpenNeighbourIsMissedWhenThirtyTriesNeverPickIt) {
    // Only the cell to the left is open; find a seed whose 30 draws never give 3.
    const std::vector<SnakePoint> body = {{10, 10}, {10, 11}, {11, 11}, {11, 10}, {11, 9}, {10, 9}};
    const bool open[4] = {false, false, false, true};
    uint32_t seed = 1;
    while (modelRandomChoice(seed, open) != -1) ++seed;
    layOut(body, 0, {30, 30});
    random.seed(seed);
    // The generator on that seed never draws 3, so the open cell is missed and autopilot fails.
    EXPECT_FALSE(snake->autopilot());
    // And a seed that does find it.
    uint32_t lucky = 1;
    while (modelRandomChoice(lucky, open) == -1) ++lucky;
    layOut(body, 0, {30, 30});
    random.seed(lucky);
    EXPECT_TRUE(snake->autopilot());
    EXPECT_EQ(snake->direction, 3);
}

}  // namespace
