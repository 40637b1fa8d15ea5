#include "effects/Fire.h"

#include <algorithm>
#include <cmath>

uint8_t heatQuotient(int sum, double divisor) {
    const double q = static_cast<double>(sum) / divisor;
    // Out of 32-bit range the truncation has no value; treat it as no heat.
    if (!(q > -2147483649.0 && q < 2147483648.0)) return 0;
    return static_cast<uint8_t>(static_cast<int32_t>(q) & 0xFF);
}

Fire::QuotientMemo::QuotientMemo() : entries_(kMaxSum + 1, 0) {}

void Fire::QuotientMemo::use(double divisor) {
    // Equal divisors give equal quotients; -0.0 and 0.0 both give 0 for every sum.
    if (held_ && divisor == divisor_) return;
    held_ = true;
    divisor_ = divisor;
    // 24 bits of generation; when they run out every entry is cleared, so none looks fresh.
    generation_ = (generation_ + 1) & 0xFFFFFF;
    if (generation_ == 0) {
        std::fill(entries_.begin(), entries_.end(), 0);
        generation_ = 1;
    }
}

Fire::Fire(AsciiEngine& screen_, Random& random_, TickSource& ticks_, KeySource& keys_)
    : screen(screen_),
      random(random_),
      ticks(ticks_),
      keys(keys_),
      fuelRepeats(25),
      width(screen_.width),
      height(screen_.height),
      heat(nullptr),
      nextHeat(nullptr),
      cooling(0.5),
      coolingTarget(0.25),
      coolingStep(0.002),
      fuelStopped(0),
      palette{} {
    const size_t bytes = static_cast<size_t>(width) * static_cast<size_t>(height) * 6;
    firstBuffer.assign(bytes, 0);
    secondBuffer.assign(bytes, 0);
    heat = firstBuffer.data();
    nextHeat = secondBuffer.data();
    // Band 0 is never drawn; then dark red, light red, yellow and white as the heat rises.
    for (int band = 0; band < 25; ++band) {
        if (band == 0)
            palette[band] = 0;
        else if (band == 1)
            palette[band] = 4;
        else if (band <= 6)
            palette[band] = 12;
        else if (band <= 15)
            palette[band] = 14;
        else
            palette[band] = 15;
    }
    random.seed(ticks.tickCount());
}

void Fire::setParams(double cooling_, double coolingTarget_, double coolingStep_) {
    cooling = cooling_;
    coolingTarget = coolingTarget_;
    coolingStep = coolingStep_;
}

void Fire::approachCooling() {
    if (coolingStep > 0 && cooling > coolingTarget)
        cooling = cooling - coolingStep;
    else if (coolingStep <= 0 && cooling < coolingTarget)
        cooling = cooling - coolingStep;
}

void Fire::spreadUpward() {
    const int cols = 3 * width;
    const int rows = 2 * height;
    for (int n : {3, 5, 9}) upwardMemo_[n].use(cooling + n);
    for (int i = 1; i < rows; ++i) {
        // Read through the pointers on every access: heat and nextHeat may be one buffer.
        const uint8_t* up = heat + (i - 1) * cols;
        const uint8_t* mid = heat + i * cols;
        const uint8_t* down = heat + (i + 1) * cols;
        uint8_t* out = nextHeat + (i - 1) * cols;
        const bool bottom = i == rows - 1;
        for (int j = 0; j < cols; ++j) {
            const bool left = j == 0;
            const bool right = j == cols - 1;
            int sum = up[j];
            int n = 1;
            if (!left) {
                sum += up[j - 1] + mid[j - 1];
                n += 2;
            }
            if (!right) {
                sum += up[j + 1] + mid[j + 1];
                n += 2;
            }
            if (!bottom) {
                sum += down[j];
                n += 1;
                if (!left) {
                    sum += down[j - 1];
                    n += 1;
                }
                if (!right) {
                    sum += down[j + 1];
                    n += 1;
                }
            }
            QuotientMemo& memo = upwardMemo_[n];
            // The interior and edge counts were readied above; any other count is readied here.
            if (n != 9 && n != 5 && n != 3) memo.use(cooling + n);
            out[j] = memo.at(sum);
        }
    }
}

void Fire::spreadOutward() {
    const int cols = 3 * width;
    const int rows = 2 * height;
    const int middleColumn = cols / 2;
    // The clock moves once a millisecond; the sine is taken again only when it has moved.
    uint32_t lastTick = 0;
    double lastCooling = 0.25;
    outwardMemo_.use(lastCooling + 8);
    for (int i = 2; i <= rows - 2; ++i) {
        const int g = i < height ? i + 1 : i - 1;
        const uint8_t* up = heat + (g - 1) * cols;
        const uint8_t* mid = heat + g * cols;
        const uint8_t* down = heat + (g + 1) * cols;
        uint8_t* out = nextHeat + i * cols;
        for (int j = 2; j <= cols - 2; ++j) {
            // The cooling pulses with the clock, read afresh for every heat value.
            const uint32_t tick = ticks.tickCount();
            if (tick != lastTick) {
                lastTick = tick;
                lastCooling = 0.25 - std::sin(static_cast<double>(tick) / 100.0) / 5.0;
                outwardMemo_.use(lastCooling + 8);
            }
            cooling = lastCooling;
            const int h = j < middleColumn ? j + 2 : j - 2;
            const int sum =
                up[h - 1] + up[h] + up[h + 1] + mid[h - 1] + mid[h + 1] + down[h - 1] + down[h] + down[h + 1];
            out[j] = outwardMemo_.at(sum);
        }
    }
}

void Fire::feedBottom() {
    const int cols = 3 * width;
    uint8_t* bottomRow = heat + (2 * height - 1) * cols;
    for (int k = 0; k < fuelRepeats; ++k) {
        for (int cold = 0; cold < 3; ++cold) bottomRow[random.next() * (cols - 1) / 32767] = 0;
        if (fuelStopped == 0)
            bottomRow[random.next() * (cols - 1) / 32767] = 255;
        else
            bottomRow[cols - 1] = 0;
    }
}

void Fire::feedMiddle() {
    const int cols = 3 * width;
    const int rows = 2 * height;
    auto spot = [&]() -> uint8_t& {
        const int row = height - 6 + random.next() % 12;
        const int col = cols / 2 - 6 + random.next() % 12;
        return heat[row * cols + col];
    };
    for (int k = 0; k < fuelRepeats; ++k) {
        for (int cold = 0; cold < 3; ++cold) spot() = 0;
        if (fuelStopped == 0)
            spot() = 255;
        else
            heat[rows * cols - 1] = 0;
    }
}

void Fire::draw(int32_t character) {
    const int cols = 3 * width;
    for (int r = 0; r < height; ++r) {
        const uint8_t* top = heat + 2 * r * cols;
        const uint8_t* low = top + cols;
        for (int c = 0; c < width; ++c) {
            const int x = 3 * c;
            const int sum = top[x] + top[x + 1] + top[x + 2] + low[x] + low[x + 1] + low[x + 2];
            // Twice the block's mean, wrapping above 767 as a byte.
            const int v = (sum / 3) & 0xFF;
            const int band = (v / 10) % 25;
            if (band == 0) continue;
            const int ch = character == -1 ? ((v >> 2) - 120) & 0xFF : character & 0xFF;
            screen.putRaw(r, c, static_cast<uint16_t>(ch + palette[band] * 256));
        }
    }
}

void Fire::burn(int32_t character) {
    approachCooling();
    spreadUpward();
    heat = nextHeat;
    feedBottom();
    draw(character);
}

void Fire::burnFlicker(int32_t character) {
    if (keys.keyState(KeyF9) != 0) fuelStopped = 1;
    if (keys.keyState(KeyF8) != 0) fuelStopped = 0;
    spreadOutward();
    heat = nextHeat;
    feedMiddle();
    draw(character);
}
