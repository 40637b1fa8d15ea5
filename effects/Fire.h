// A fire of heat bytes (0..255), 2x3 of them per screen cell, spread from neighbours each frame,
// fed with random hot and cold spots and shown as coloured characters. burn() rises from the
// bottom edge; burnFlicker() spreads from the middle, pulses with the clock, obeys F9/F8 (>= 6 rows).
#pragma once

#include <cstdint>
#include <vector>

#include "effects/Random.h"
#include "ports/Platform.h"
#include "screen/AsciiEngine.h"

// Heat byte for a neighbour sum over a divisor: truncated toward zero, low 8 bits kept.
// A quotient no integer can hold (divisor 0 or tiny) gives 0.
uint8_t heatQuotient(int sum, double divisor);

class Fire {
public:
    // Reseeds random with the current tick; the flicker reads ticks and the F9/F8 keys.
    Fire(AsciiEngine& screen, Random& random, TickSource& ticks, KeySource& keys);

    void setParams(double cooling, double coolingTarget, double coolingStep);
    void stopFuel() { fuelStopped = 1; }
    void startFuel() { fuelStopped = 0; }

    // character -1: each cell's character follows its heat; else its low 8 bits for every cell.
    void burn(int32_t character);
    void burnFlicker(int32_t character);
    // Shows heat as it stands, one cell per 2x3 block; the last step of both frames.
    void draw(int32_t character);

    AsciiEngine& screen;
    Random& random;
    TickSource& ticks;
    KeySource& keys;
    int32_t fuelRepeats;  // spot groups fed a frame, 0..; 25 in the show
    int32_t width;        // cells, 2x3 heat values each
    int32_t height;       // cells
    // After the first frame both point at the same buffer: the spreading then runs in place,
    // which is part of the fire's look.
    uint8_t* heat;
    uint8_t* nextHeat;
    double cooling;  // added to the neighbour count as divisor: 3.5 down to 0.03, flicker 0.05..0.45
    double coolingTarget;
    double coolingStep;
    int32_t fuelStopped;  // 0 or 1
    uint8_t palette[25];  // VGA colour 0..15 by heat band 0..24

    // Storage behind heat and nextHeat; the first one falls out of use after the first frame.
    std::vector<uint8_t> firstBuffer;
    std::vector<uint8_t> secondBuffer;

private:
    // heatQuotient(sum, divisor) for one divisor at a time, each sum worked out on first use:
    // the fire asks for one divisor tens of thousands of times a frame, and a lookup gives the
    // very byte the division would. Sums 0..kMaxSum.
    class QuotientMemo {
    public:
        static constexpr int kMaxSum = 8 * 255;
        QuotientMemo();
        // Forgets every entry unless the divisor is the one already held.
        void use(double divisor);
        uint8_t at(int sum) {
            const uint32_t entry = entries_[static_cast<size_t>(sum)];
            if ((entry >> 8) == generation_) return static_cast<uint8_t>(entry);
            const uint8_t q = heatQuotient(sum, divisor_);
            entries_[static_cast<size_t>(sum)] = (generation_ << 8) | q;
            return q;
        }

    private:
        // An entry is (generation << 8) | quotient; older generations are stale.
        std::vector<uint32_t> entries_;
        uint32_t generation_ = 1;
        double divisor_ = 0.0;
        bool held_ = false;
    };

    void approachCooling();
    void spreadUpward();
    void spreadUpwardInPlace();
    void spreadUpwardApart();
    void spreadOutward();
    void spreadOutwardInPlace();
    void spreadOutwardApart();
    void feedBottom();
    void feedMiddle();

    // By the neighbour count 0..8 of spreadUpward, and the one divisor of spreadOutward.
    QuotientMemo upwardMemo_[9];
    QuotientMemo outwardMemo_;
    // Neighbour sums worked out ahead of a pass (0..2040 each).
    std::vector<uint16_t> rest_;
};
