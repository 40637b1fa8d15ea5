// Up to 3840 particles thrown from an emitter running a figure of eight on a 320x200 plane,
// shown at a quarter scale; offset = velocity / depth, depth 256 falling by 8 a frame, so they
// speed up and turn blue to white. At most 30 born a step. Creation reseeds the generator.
#pragma once

#include <cstdint>
#include <vector>

#include "effects/Random.h"
#include "ports/Platform.h"

class AsciiEngine;

// One particle; depth 0 marks a free record.
struct Particle {
    int32_t velX = 0;
    int32_t velY = 0;
    int32_t originX = 0;
    int32_t originY = 0;
    int32_t depth = 0;  // 0 free, else 1..256
};

class ParticleFountain {
public:
    static constexpr int kPoolSize = 3840;
    static constexpr int kAngles = 256;
    static constexpr int kMaxEmitPerStep = 30;
    static constexpr int kBirthDepth = 256;
    static constexpr int kPlaneWidth = 320;
    static constexpr int kPlaneHeight = 200;

    ParticleFountain(AsciiEngine& screen, Random& random, Calendar& calendar);

    // Emits, moves and draws one frame of particles.
    void step();

    AsciiEngine& screen;
    Random& random;
    Calendar& calendar;
    std::vector<Particle> particles;
    // Cosine and sine of i * 2pi / 256, times 128, rounded: -127..128.
    int32_t cosTable[kAngles];
    int32_t sinTable[kAngles];
    // A shuffle of 0..255: the order in which directions are handed out.
    int32_t order[kAngles];
    int32_t liveCount;  // 0..kPoolSize
    int32_t depthStep;  // depth lost a frame: 8
    int32_t spreadX;    // speed factor, 60 +- 35
    int32_t spreadY;
    int32_t planeCentreX;  // 0..319 on the plane
    int32_t planeCentreY;  // 0..199 on the plane
    int32_t orderIndexX;   // 0..255 into order
    int32_t orderIndexY;   // 0..255 into order
    uint8_t emitAngleX;
    uint8_t emitAngleY;
    uint8_t spreadAngleX;
    uint8_t spreadAngleY;
    uint8_t frameCount;  // wraps at 256
    // Foreground by depth class 0..15: near particles white, far ones blue.
    uint8_t depthColours[16];  // VGA colours 0..15

private:
    void emit();
    void moveAndDraw();
};
