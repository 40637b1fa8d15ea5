// The snake game on the field of columns and rows 1..48 (x = column, y = row; directions 0 up,
// 1 right, 2 down, 3 left): eat, grow, score, restart at (24, 24) on a wall or itself. The
// autopilot or the arrow keys steer; tick() paces the moves and draws panel, scores and snake.
#pragma once

#include <cstdint>

#include <string>

#include "effects/Random.h"
#include "images/Image.h"
#include "ports/Platform.h"

class AsciiEngine;

// A field cell: x the screen column, y the screen row.
struct SnakePoint {
    int16_t x = 0;
    int16_t y = 0;
};

inline bool operator==(SnakePoint a, SnakePoint b) {
    return a.x == b.x && a.y == b.y;
}

class SnakeGame {
public:
    // Every segment stands on its own cell of the field's 2304, so this is always enough.
    static constexpr int kMaxLength = 2500;

    // Loads the panel picture (80x50, from panelPath) and starts a snake of length 1; random
    // places food and drives the autopilot, keys are the arrows in player mode.
    SnakeGame(AsciiEngine& screen, Random& random, KeySource& keys, const std::string& panelPath);

    // A new snake of n segments, head at the centre and body straight below; the finished
    // snake's score becomes lastScore (and highScore when it is the best).
    void reset(int n);
    // Puts the food on a random free cell of columns and rows 1..47. Returns false when no such
    // cell is left: the game has then been started again with reset(1).
    bool placeFood();
    // Whether the head may move one cell in direction d (any other d leaves it in place).
    bool canMove(int d) const;
    // One move: eat, steer (arrow keys when player, else the autopilot), then crawl.
    void step(bool player);
    // Greedy choice of direction toward the food; false when nothing open was found.
    bool autopilot();

    // One frame of the game: time is a millisecond-like count that rises from call to call,
    // read modulo 2^32; player selects the arrow keys; menu shows the key lines.
    void tick(int32_t time, bool player, bool menu);
    void drawPanel(bool menu);
    void drawSnake(bool withFood);

    AsciiEngine& screen;
    Random& random;
    KeySource& keys;
    Image interfacePicture;
    SnakePoint body[kMaxLength];
    int32_t direction;  // 0 up, 1 right, 2 down, 3 left
    int32_t length;     // 1..kMaxLength
    // Calls left before the next move in player mode.
    int32_t moveCountdown;
    SnakePoint food;
    // The field inside the frame, in screen cells: columns and rows 1..48.
    int32_t minX;
    int32_t minY;
    int32_t maxX;
    int32_t maxY;
    // The time of the latest move.
    int32_t lastTime;
    int32_t score;
    int32_t highScore;
    int32_t lastScore;

private:
    bool isOpen(SnakePoint cell) const;
    bool hasFreeFoodCell() const;
};
