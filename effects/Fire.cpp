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
    for (int n : {3, 5, 8}) upwardMemo_[n].use(cooling + n);
    if (heat == nextHeat)
        spreadUpwardInPlace();
    else
        spreadUpwardApart();
}

// Every frame after the first. Writing row i - 1 in place, the pass reads only one value it
// has already written: the left neighbour above, which is the value it wrote just before. All
// other terms are read before the pass reaches them, so they are summed first, for all rows at
// once; what is left is a chain along each row, and rows do not depend on each other's chain,
// so four rows run side by side. Same sums, same quotients, same bytes as the plain loop.
void Fire::spreadUpwardInPlace() {
    const int cols = 3 * width;
    const int rows = 2 * height;
    if (rows < 2 || cols < 2) return spreadUpwardApart();
    rest_.resize(static_cast<size_t>(rows - 1) * static_cast<size_t>(cols));
    for (int i = 1; i < rows; ++i) {
        const uint8_t* up = heat + (i - 1) * cols;
        const uint8_t* mid = heat + i * cols;
        const uint8_t* down = heat + (i + 1) * cols;
        uint16_t* rest = rest_.data() + static_cast<size_t>(i - 1) * cols;
        if (i == rows - 1) {
            rest[0] = static_cast<uint16_t>(up[0] + up[1] + mid[1]);
            for (int j = 1; j < cols - 1; ++j)
                rest[j] = static_cast<uint16_t>(up[j] + mid[j - 1] + up[j + 1] + mid[j + 1]);
            rest[cols - 1] = static_cast<uint16_t>(up[cols - 1] + mid[cols - 2]);
        } else {
            rest[0] = static_cast<uint16_t>(up[0] + up[1] + mid[1] + down[0] + down[1]);
            for (int j = 1; j < cols - 1; ++j) {
                rest[j] = static_cast<uint16_t>(up[j] + mid[j - 1] + up[j + 1] + mid[j + 1] + down[j] + down[j - 1] +
                                                down[j + 1]);
            }
            rest[cols - 1] = static_cast<uint16_t>(up[cols - 1] + mid[cols - 2] + down[cols - 1] + down[cols - 2]);
        }
    }
    QuotientMemo& edge = upwardMemo_[5];
    QuotientMemo& inner = upwardMemo_[8];
    // Rows 0 .. rows - 3 have a row below them: 5 neighbours at the edges, 8 inside.
    const int full = rows - 2;
    int r = 0;
    for (; r + 4 <= full; r += 4) {
        uint8_t* o0 = heat + r * cols;
        uint8_t* o1 = o0 + cols;
        uint8_t* o2 = o1 + cols;
        uint8_t* o3 = o2 + cols;
        const uint16_t* s0 = rest_.data() + static_cast<size_t>(r) * cols;
        const uint16_t* s1 = s0 + cols;
        const uint16_t* s2 = s1 + cols;
        const uint16_t* s3 = s2 + cols;
        uint8_t v0 = edge.at(s0[0]);
        uint8_t v1 = edge.at(s1[0]);
        uint8_t v2 = edge.at(s2[0]);
        uint8_t v3 = edge.at(s3[0]);
        o0[0] = v0;
        o1[0] = v1;
        o2[0] = v2;
        o3[0] = v3;
        for (int j = 1; j < cols - 1; ++j) {
            v0 = inner.at(s0[j] + v0);
            v1 = inner.at(s1[j] + v1);
            v2 = inner.at(s2[j] + v2);
            v3 = inner.at(s3[j] + v3);
            o0[j] = v0;
            o1[j] = v1;
            o2[j] = v2;
            o3[j] = v3;
        }
        o0[cols - 1] = edge.at(s0[cols - 1] + v0);
        o1[cols - 1] = edge.at(s1[cols - 1] + v1);
        o2[cols - 1] = edge.at(s2[cols - 1] + v2);
        o3[cols - 1] = edge.at(s3[cols - 1] + v3);
    }
    for (; r < full; ++r) {
        uint8_t* o = heat + r * cols;
        const uint16_t* s = rest_.data() + static_cast<size_t>(r) * cols;
        uint8_t v = edge.at(s[0]);
        o[0] = v;
        for (int j = 1; j < cols - 1; ++j) {
            v = inner.at(s[j] + v);
            o[j] = v;
        }
        o[cols - 1] = edge.at(s[cols - 1] + v);
    }
    // The row above the bottom: 3 neighbours at the edges, 5 inside.
    {
        QuotientMemo& corner = upwardMemo_[3];
        uint8_t* o = heat + r * cols;
        const uint16_t* s = rest_.data() + static_cast<size_t>(r) * cols;
        uint8_t v = corner.at(s[0]);
        o[0] = v;
        for (int j = 1; j < cols - 1; ++j) {
            v = edge.at(s[j] + v);
            o[j] = v;
        }
        o[cols - 1] = corner.at(s[cols - 1] + v);
    }
}

// The first frame, when the pass reads one buffer and writes the other.
void Fire::spreadUpwardApart() {
    const int cols = 3 * width;
    const int rows = 2 * height;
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
            if (n != 8 && n != 5 && n != 3) memo.use(cooling + n);
            out[j] = memo.at(sum);
        }
    }
}

void Fire::spreadOutward() {
    const int cols = 3 * width;
    const int rows = 2 * height;
    if (heat == nextHeat && cols >= 10 && rows >= 4)
        spreadOutwardInPlace();
    else
        spreadOutwardApart();
}

// Every frame after the first. Row i reads three rows around g = i +- 1, one of which is row i
// itself. The other two are not written during row i, and in the left half row i's own values
// are read ahead of the writing (columns j+1..j+3), so all of that is summed before the row
// starts. In the right half the three own values read (columns j-3..j-1) are the ones just
// written, carried along. The clock is still read once per value, in the same order.
void Fire::spreadOutwardInPlace() {
    const int cols = 3 * width;
    const int rows = 2 * height;
    const int middleColumn = cols / 2;
    rest_.resize(static_cast<size_t>(cols));
    uint16_t* fixed = rest_.data();
    uint32_t lastTick = 0;
    double lastCooling = 0.25;
    outwardMemo_.use(lastCooling + 8);
    for (int i = 2; i <= rows - 2; ++i) {
        const bool upper = i < height;
        const int g = upper ? i + 1 : i - 1;
        uint8_t* out = heat + i * cols;
        // The middle row g (two values) and the full row other than row i (three values).
        const uint8_t* m = heat + g * cols;
        const uint8_t* f = heat + (upper ? g + 1 : g - 1) * cols;
        for (int j = 2; j < middleColumn; ++j) {
            const int h = j + 2;
            fixed[j] = static_cast<uint16_t>(m[h - 1] + m[h + 1] + f[h - 1] + f[h] + f[h + 1] + out[h - 1] + out[h] +
                                             out[h + 1]);
        }
        for (int j = middleColumn; j <= cols - 2; ++j) {
            const int h = j - 2;
            fixed[j] = static_cast<uint16_t>(m[h - 1] + m[h + 1] + f[h - 1] + f[h] + f[h + 1]);
        }
        for (int j = 2; j < middleColumn; ++j) {
            const uint32_t tick = ticks.tickCount();
            if (tick != lastTick) {
                lastTick = tick;
                lastCooling = 0.25 - std::sin(static_cast<double>(tick) / 100.0) / 5.0;
                outwardMemo_.use(lastCooling + 8);
            }
            cooling = lastCooling;
            out[j] = outwardMemo_.at(fixed[j]);
        }
        int w1 = out[middleColumn - 1];
        int w2 = out[middleColumn - 2];
        int w3 = out[middleColumn - 3];
        for (int j = middleColumn; j <= cols - 2; ++j) {
            const uint32_t tick = ticks.tickCount();
            if (tick != lastTick) {
                lastTick = tick;
                lastCooling = 0.25 - std::sin(static_cast<double>(tick) / 100.0) / 5.0;
                outwardMemo_.use(lastCooling + 8);
            }
            cooling = lastCooling;
            const uint8_t v = outwardMemo_.at(fixed[j] + w3 + w2 + w1);
            out[j] = v;
            w3 = w2;
            w2 = w1;
            w1 = v;
        }
    }
}

// The first frame, when the pass reads one buffer and writes the other.
void Fire::spreadOutwardApart() {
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
    if (keys.keyState(Key::F9) != 0) fuelStopped = 1;
    if (keys.keyState(Key::F8) != 0) fuelStopped = 0;
    spreadOutward();
    heat = nextHeat;
    feedMiddle();
    draw(character);
}
