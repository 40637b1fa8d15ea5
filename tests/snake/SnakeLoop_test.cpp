#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "effects/Random.h"
#include "screen/AsciiEngine.h"
#include "snake/SnakeGame.h"
#include "tests/snake/SnakeTestSupport.h"

namespace {

using snaketest::KeyTablePlatform;

uint16_t cell(int ch, int fg, int bg) {
    return static_cast<uint16_t>(((bg * 16 + fg) << 8) | ch);
}

class SnakeLoopTest : public ::testing::Test {
protected:
    void SetUp() override {
        panelPath = snaketest::writePanelPicture();
        screen = std::make_unique<AsciiEngine>(80, 50);
        random.seed(777);
        snake = std::make_unique<SnakeGame>(*screen, random, platformStub, panelPath);
    }

    // A snake of length n going up from row 40 in column 20, its body folded onto one cell
    // out of the way, the food far off: it can make many moves without eating or dying.
    void longSnake(int n) {
        snake->length = n;
        snake->body[0] = SnakePoint{20, 40};
        for (int i = 1; i < n; ++i) snake->body[i] = SnakePoint{40, 48};
        snake->direction = 0;
        snake->food = SnakePoint{47, 1};
    }

    std::string rowText(int row, int col, int count) const {
        std::string s;
        for (int c = col; c < col + count; ++c) s += static_cast<char>(screen->cellAt(row, c) & 0xFF);
        return s;
    }

    KeyTablePlatform platformStub;
    Random random;
    std::string panelPath;
    std::unique_ptr<AsciiEngine> screen;
    std::unique_ptr<SnakeGame> snake;
};

TEST_F(SnakeLoopTest, PlayerMovesEveryNPlusOneCallsByLength) {
    const struct {
        int length;
        int callsPerMove;
    } cases[] = {{1, 6},  {5, 6},  {9, 6},  {10, 5}, {19, 5}, {20, 4}, {29, 4},
                 {30, 3}, {39, 3}, {40, 2}, {49, 2}, {50, 1}, {70, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.length);
        longSnake(c.length);
        snake->moveCountdown = 0;
        int32_t time = 1000;
        // The first call moves at once; count the calls between the next moves.
        snake->tick(++time, true, true);
        ASSERT_EQ(snake->body[0], (SnakePoint{20, 39}));
        for (int move = 0; move < 3; ++move) {
            int calls = 0;
            const int16_t rowBefore = snake->body[0].y;
            do {
                snake->tick(++time, true, true);
                ++calls;
            } while (snake->body[0].y == rowBefore && calls < 20);
            EXPECT_EQ(calls, c.callsPerMove) << "move " << move;
            EXPECT_EQ(snake->lastTime, time);
        }
    }
}

TEST_F(SnakeLoopTest, CountdownCallsNeitherReadTheTimeNorMove) {
    longSnake(5);
    snake->moveCountdown = 3;
    snake->lastTime = 50;
    snake->tick(60, true, false);
    EXPECT_EQ(snake->moveCountdown, 2);
    EXPECT_EQ(snake->lastTime, 50);
    EXPECT_EQ(snake->body[0], (SnakePoint{20, 40}));
}

TEST_F(SnakeLoopTest, AutopilotSetsTheCountdownThePlayerThenWaitsFor) {
    longSnake(25);
    snake->food = SnakePoint{20, 1};
    snake->tick(10, false, false);
    EXPECT_EQ(snake->moveCountdown, 3);
    EXPECT_EQ(snake->body[0], (SnakePoint{20, 39}));
    // Three calls only draw; the fourth moves.
    for (int i = 0; i < 3; ++i) {
        snake->tick(11 + i, true, true);
        EXPECT_EQ(snake->body[0], (SnakePoint{20, 39})) << i;
    }
    snake->tick(20, true, true);
    EXPECT_EQ(snake->body[0], (SnakePoint{20, 38}));
}

TEST_F(SnakeLoopTest, AutopilotMovesWheneverTheTimeIsNew) {
    longSnake(3);
    snake->food = SnakePoint{20, 1};
    const struct {
        int32_t time;
        bool moves;
    } calls[] = {{0, false}, {1, true}, {1, false}, {2, true}, {2, false}, {2, false}, {7, true}};
    int16_t row = 40;
    for (const auto& c : calls) {
        SCOPED_TRACE(c.time);
        screen->clear();
        snake->tick(c.time, false, false);
        if (c.moves) --row;
        EXPECT_EQ(snake->body[0].y, row);
        // Drawn either way: the head on the field, the panel beside it.
        EXPECT_EQ(screen->cellAt(row, 20), cell(2, 14, 0));
        EXPECT_EQ(rowText(3, 61, 5), "SIZE:");
    }
}

TEST_F(SnakeLoopTest, TheGameGoesOnAtAnyUptime) {
    // Time values as the scenes pass them: the tick count itself (F5, F6) read as a signed
    // 32-bit value, or the tick count divided by 10 (greetings), across 2^31 and 2^32 ms.
    const struct {
        const char* name;
        uint32_t lastTick;
        uint32_t tick;
    } cases[] = {
        {"just below 2^31", 0x7FFFFFEC, 0x7FFFFFFF},
        {"across 2^31", 0x7FFFFFF0, 0x80000004},
        {"well past 2^31", 0x90000000, 0x90000014},
        {"across 2^32", 0xFFFFFFF0, 0x00000004},
        {"right at the wrap", 0xFFFFFFFF, 0x00000000},
        {"just after the wrap", 0x00000000, 0x00000014},
        {"greetings clock across 2^32", 0xFFFFFFF0 / 10, 0x00000014 / 10},
        {"greetings clock near its top", 429496720, 429496729},
    };
    for (bool player : {false, true}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(testing::Message() << c.name << (player ? " player" : " autopilot"));
            longSnake(3);
            snake->food = SnakePoint{20, 1};
            snake->moveCountdown = 0;
            snake->lastTime = static_cast<int32_t>(c.lastTick);
            snake->tick(static_cast<int32_t>(c.tick), player, player);
            EXPECT_EQ(snake->body[0], (SnakePoint{20, 39}));
            EXPECT_EQ(snake->lastTime, static_cast<int32_t>(c.tick));
            // The same time again makes no move.
            snake->moveCountdown = 0;
            snake->tick(static_cast<int32_t>(c.tick), player, player);
            EXPECT_EQ(snake->body[0], (SnakePoint{20, 39}));
        }
    }
}

TEST_F(SnakeLoopTest, AGameRunsOnThroughAWrappingTickCount) {
    // 20 ms frames from 10 s before 2^32 to 10 s after: the autopilot moves every frame.
    uint32_t tick = 0xFFFFFFFFu - 10000u;
    snake->reset(1);
    int moves = 0;
    for (int frame = 0; frame < 1000; ++frame, tick += 20) {
        const SnakePoint head = snake->body[0];
        const int length = snake->length;
        snake->tick(static_cast<int32_t>(tick), false, true);
        if (!(snake->body[0] == head) || snake->length != length) ++moves;
    }
    EXPECT_GT(moves, 990);
}

TEST_F(SnakeLoopTest, PanelPictureGoesUnderTheTextsAndTheSnake) {
    screen->fill('.', 7, 0);
    snake->reset(5);
    snake->score = 1234;
    snake->lastScore = 37;
    snake->highScore = 2147483647;
    snake->food = SnakePoint{5, 6};
    snake->drawPanel(true);
    snake->drawSnake(true);
    // The frame around the field (file colour 2, green) and the panel (file 1, console red).
    EXPECT_EQ(screen->cellAt(0, 0), cell(219, 2, 0));
    EXPECT_EQ(screen->cellAt(49, 49), cell(219, 2, 0));
    EXPECT_EQ(screen->cellAt(10, 0), cell(219, 2, 0));
    EXPECT_EQ(screen->cellAt(10, 60), cell(219, 4, 0));
    // Colour 0 of the picture shows what lay beneath.
    EXPECT_EQ(screen->cellAt(10, 10), cell('.', 7, 0));
    const struct {
        int row, col;
        const char* text;
    } texts[] = {
        {3, 61, "SIZE: 5"},        {4, 60, "SCORE: 1234"},
        {6, 55, "LAST SCORE: 37"}, {7, 55, "HIGH SCORE: 2147483647"},
        {24, 54, "F5 - AI snake"}, {25, 54, "F6 - Play snake"},
        {26, 53, "ESC - Quit"},
    };
    for (const auto& t : texts) {
        SCOPED_TRACE(t.text);
        const int n = static_cast<int>(std::strlen(t.text));
        for (int i = 0; i < n; ++i) {
            const uint16_t c = screen->cellAt(t.row, t.col + i);
            if (t.text[i] == ' ') {
                // Spaces are transparent: the panel shows through.
                EXPECT_EQ(c, cell(219, 4, 0)) << i;
            } else {
                EXPECT_EQ(c, cell(t.text[i], 15, 2)) << i;
            }
        }
    }
    // The leading blank of the key lines leaves column 53 to the picture.
    EXPECT_EQ(screen->cellAt(24, 53), cell(219, 4, 0));
    // The score's four digits take columns 67 to 70 and no more.
    EXPECT_EQ(screen->cellAt(4, 71), cell(219, 4, 0));
    // The snake: food, body, head.
    EXPECT_EQ(screen->cellAt(6, 5), cell(3, 12, 0));
    for (int y = 25; y <= 28; ++y) EXPECT_EQ(screen->cellAt(y, 24), cell(254, 2, 10)) << y;
    EXPECT_EQ(screen->cellAt(24, 24), cell(2, 14, 0));
}

TEST_F(SnakeLoopTest, MenuAndFoodAreLeftOutWhenNotAskedFor) {
    screen->clear();
    snake->food = SnakePoint{5, 6};
    snake->drawPanel(false);
    snake->drawSnake(false);
    EXPECT_EQ(rowText(24, 54, 13), std::string(13, static_cast<char>(219)));
    EXPECT_EQ(screen->cellAt(6, 5), 0);
    EXPECT_EQ(screen->cellAt(24, 24), cell(2, 14, 0));
}

TEST_F(SnakeLoopTest, TheHeadCoversTheFoodItReached) {
    screen->clear();
    snake->reset(3);
    snake->food = snake->body[0];
    snake->drawSnake(true);
    EXPECT_EQ(screen->cellAt(24, 24), cell(2, 14, 0));
}

TEST_F(SnakeLoopTest, PanelSitsBesideTheFieldItFrames) {
    // Whatever the snake does, it stays inside the frame the panel picture leaves open.
    for (int frame = 1; frame <= 3000; ++frame) {
        screen->clear();
        snake->tick(frame, false, true);
        for (int i = 0; i < snake->length; ++i) {
            ASSERT_GE(snake->body[i].x, 1);
            ASSERT_LE(snake->body[i].x, 48);
            ASSERT_GE(snake->body[i].y, 1);
            ASSERT_LE(snake->body[i].y, 48);
        }
        ASSERT_EQ(screen->cellAt(snake->body[0].y, snake->body[0].x), cell(2, 14, 0));
        ASSERT_EQ(screen->cellAt(0, 0), cell(219, 2, 0));
    }
}

}  // namespace
