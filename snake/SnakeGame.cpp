#include "snake/SnakeGame.h"

#include <cstdio>

#include "screen/AsciiEngine.h"

namespace {
constexpr int kPanelWidth = 80;
constexpr int kPanelHeight = 50;
constexpr int kAutopilotTries = 30;
constexpr int kPanelFg = 15;
constexpr int kPanelBg = 2;
constexpr int kValueColumn = 67;

// The cell one step from p in direction d; any other d stays on p.
SnakePoint moved(SnakePoint p, int d) {
    switch (d) {
        case 0:
            --p.y;
            break;
        case 1:
            ++p.x;
            break;
        case 2:
            ++p.y;
            break;
        case 3:
            --p.x;
            break;
        default:
            break;
    }
    return p;
}
}  // namespace

SnakeGame::SnakeGame(AsciiEngine& screen_, Random& random_, KeySource& keys_, const std::string& panelPath)
    : screen(screen_),
      random(random_),
      keys(keys_),
      interfacePicture(screen_, panelPath, kPanelWidth, kPanelHeight),
      body{},
      direction(0),
      length(1),
      // Zero lets a player's first tick move at once.
      moveCountdown(0),
      food{},
      minX(1),
      minY(1),
      maxX(48),
      maxY(48),
      lastTime(0),
      score(0),
      highScore(0),
      lastScore(0) {
    reset(1);
}

void SnakeGame::reset(int n) {
    lastScore = score;
    if (score > highScore) highScore = score;
    score = 0;
    // A snake needs a head, and no more segments than the body holds.
    if (n < 1) n = 1;
    if (n > kMaxLength - 1) n = kMaxLength - 1;
    length = n;
    for (int i = 0; i < n; ++i) {
        body[i].x = static_cast<int16_t>((minX + maxX) / 2);
        body[i].y = static_cast<int16_t>((minY + maxY) / 2 + i);
    }
    direction = 0;
    placeFood();
}

bool SnakeGame::placeFood() {
    // A snake covering every food cell would make the random search below endless.
    if (!hasFreeFoodCell()) {
        reset(1);
        return false;
    }
    for (;;) {
        SnakePoint cell;
        // x is drawn before y; neither reaches 48, although the snake can.
        cell.x = static_cast<int16_t>(random.next() % (maxX - minX) + minX);
        cell.y = static_cast<int16_t>(random.next() % (maxY - minY) + minY);
        bool onBody = false;
        for (int i = 0; i < length && !onBody; ++i) onBody = body[i] == cell;
        if (!onBody) {
            food = cell;
            return true;
        }
    }
}

bool SnakeGame::hasFreeFoodCell() const {
    const int columns = maxX - minX;
    const int rows = maxY - minY;
    if (columns <= 0 || rows <= 0) return false;
    const int cells = columns * rows;
    // A field this large always has room next to a snake that fits the body array.
    if (cells > kMaxLength) return true;
    bool covered[kMaxLength];
    for (int i = 0; i < cells; ++i) covered[i] = false;
    int coveredCount = 0;
    for (int i = 0; i < length; ++i) {
        const int cx = body[i].x - minX;
        const int cy = body[i].y - minY;
        if (cx < 0 || cx >= columns || cy < 0 || cy >= rows) continue;
        bool& c = covered[cy * columns + cx];
        if (!c) {
            c = true;
            ++coveredCount;
        }
    }
    return coveredCount < cells;
}

bool SnakeGame::isOpen(SnakePoint cell) const {
    if (cell.x < minX || cell.x > maxX || cell.y < minY || cell.y > maxY) return false;
    // The tail counts, although it would move away in the same step.
    for (int i = 1; i < length; ++i) {
        if (body[i] == cell) return false;
    }
    return true;
}

bool SnakeGame::canMove(int d) const {
    return isOpen(moved(body[0], d));
}

bool SnakeGame::autopilot() {
    const SnakePoint head = body[0];
    // Columns first, then rows; one cell of look-ahead.
    if (head.x < food.x && isOpen(moved(head, 1))) {
        direction = 1;
        return true;
    }
    if (head.x > food.x && isOpen(moved(head, 3))) {
        direction = 3;
        return true;
    }
    if (head.y < food.y && isOpen(moved(head, 2))) {
        direction = 2;
        return true;
    }
    if (head.y > food.y && isOpen(moved(head, 0))) {
        direction = 0;
        return true;
    }
    for (int i = 0; i < kAutopilotTries; ++i) {
        const int d = random.next() % 4;
        if (canMove(d)) {
            direction = d;
            return true;
        }
    }
    return false;
}

void SnakeGame::step(bool player) {
    if (body[0] == food) {
        score += length + 10;
        // The doubled tail cell is where the new segment appears once the body shifts. The
        // field is smaller than the body array, so the guard only matters for odd bounds.
        if (length < kMaxLength) {
            body[length] = body[length - 1];
            ++length;
        }
        if (!placeFood()) return;
    }
    if (player) {
        // Each key is read before its reversal test, so a press that would turn the snake
        // back is used up rather than acted on later.
        if (keys.keyState(Key::Up) != 0 && direction != 2) {
            direction = 0;
        } else if (keys.keyState(Key::Right) != 0 && direction != 3) {
            direction = 1;
        } else if (keys.keyState(Key::Down) != 0 && direction != 0) {
            direction = 2;
        } else if (keys.keyState(Key::Left) != 0 && direction != 1) {
            direction = 3;
        }
        if (!canMove(direction)) {
            reset(1);
            return;
        }
    } else if (!autopilot()) {
        reset(1);
        return;
    }
    for (int i = length - 1; i >= 1; --i) body[i] = body[i - 1];
    body[0] = moved(body[0], direction);
}

void SnakeGame::tick(int32_t time, bool player, bool menu) {
    bool countingDown = false;
    if (player) {
        const int32_t c = moveCountdown;
        moveCountdown = c - 1;
        countingDown = c > 0;
    }
    if (!countingDown) {
        // The game speeds up as the snake grows.
        moveCountdown = 5 - length / 10;
        // Any new time moves: the tick count only rises, except where it wraps past 2^32
        // (and, read as signed, past 2^31), and the game must go on across both.
        if (time != lastTime) {
            lastTime = time;
            step(player);
        }
    }
    drawPanel(menu);
    drawSnake(true);
}

void SnakeGame::drawPanel(bool menu) {
    interfacePicture.draw(219, 0, 0, 0);
    const struct {
        int row;
        int col;
        const char* label;
        int32_t value;
    } lines[] = {
        {3, 61, "SIZE:", length},
        {4, 60, "SCORE:", score},
        {6, 55, "LAST SCORE:", lastScore},
        {7, 55, "HIGH SCORE:", highScore},
    };
    for (const auto& line : lines) {
        screen.putText(line.row, line.col, line.label, kPanelFg, kPanelBg);
        // Room for any 32-bit value with its sign.
        char text[12];
        std::snprintf(text, sizeof text, "%d", static_cast<int>(line.value));
        screen.putText(line.row, kValueColumn, text, kPanelFg, kPanelBg);
    }
    if (menu) {
        screen.putText(24, 53, " F5 - AI snake", kPanelFg, kPanelBg);
        screen.putText(25, 53, " F6 - Play snake", kPanelFg, kPanelBg);
        screen.putText(26, 53, "ESC - Quit", kPanelFg, kPanelBg);
    }
}

void SnakeGame::drawSnake(bool withFood) {
    if (withFood) screen.putCell(food.y, food.x, 3, 12, 0);
    for (int i = 1; i < length; ++i) screen.putCell(body[i].y, body[i].x, 254, 2, 10);
    // The head goes last so it covers the food it has just reached.
    screen.putCell(body[0].y, body[0].x, 2, 14, 0);
}
