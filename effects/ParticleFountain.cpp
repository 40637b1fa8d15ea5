#include "effects/ParticleFountain.h"

#include <cmath>

#include "screen/AsciiEngine.h"

namespace {
constexpr uint8_t kDepthColours[16] = {15, 15, 15, 15, 11, 11, 11, 11, 9, 9, 9, 9, 1, 1, 1, 1};
constexpr int kShufflePasses = 128;
constexpr int kParticleGlyph = 219;
}  // namespace

ParticleFountain::ParticleFountain(AsciiEngine& screen_, Random& random_, Calendar& calendar_)
    : screen(screen_),
      random(random_),
      calendar(calendar_),
      cosTable{},
      sinTable{},
      order{},
      liveCount(0),
      depthStep(8),
      spreadX(60),
      spreadY(60),
      planeCentreX(160),
      planeCentreY(100),
      orderIndexX(0),
      orderIndexY(0),
      emitAngleX(64),
      emitAngleY(0),
      spreadAngleX(64),
      spreadAngleY(0),
      frameCount(0),
      depthColours{} {
    for (int i = 0; i < kAngles; ++i) {
        // The angle constant is 6.283185307, a little short of 2pi; the tables depend on it.
        const double angle = i * 6.283185307 * 0.00390625;
        // Adding a half and truncating toward zero is the fountain's own rounding (negative values
        // round up), and the tables must hold exactly those numbers.
        cosTable[i] = static_cast<int32_t>(std::cos(angle) * 128.0 + 0.5);
        sinTable[i] = static_cast<int32_t>(std::sin(angle) * 128.0 + 0.5);
        order[i] = i;
    }
    // The calendar clock seeds the generator the rest of the show runs on; the seed is the
    // low 32 bits of the seconds.
    random.seed(static_cast<uint32_t>(calendar.calendarSeconds()));
    for (int pass = 0; pass < kShufflePasses; ++pass) {
        for (int i = 0; i < kAngles; ++i) {
            const int j = random.next() % kAngles;
            const int32_t swap = order[i];
            order[i] = order[j];
            order[j] = swap;
        }
    }
    particles.assign(kPoolSize, Particle{});
    for (int i = 0; i < 16; ++i) depthColours[i] = kDepthColours[i];
}

void ParticleFountain::step() {
    emit();
    moveAndDraw();
    // Two-to-one figure of eight around the plane's centre.
    emitAngleX = static_cast<uint8_t>(emitAngleX + 2);
    emitAngleY = static_cast<uint8_t>(emitAngleY + 1);
    // The spray's width and height breathe, pausing every fifth frame.
    if (frameCount % 5 != 0) {
        spreadX = cosTable[spreadAngleX] * 70 / 256 + 60;
        spreadY = sinTable[spreadAngleY] * 70 / 256 + 60;
        spreadAngleX = static_cast<uint8_t>(spreadAngleX + 1);
        spreadAngleY = static_cast<uint8_t>(spreadAngleY + 1);
    }
    frameCount = static_cast<uint8_t>(frameCount + 1);
}

void ParticleFountain::emit() {
    // Emission frees nothing, so the lowest free record is never below the last one taken:
    // the search goes on from there instead of restarting at record 0.
    int search = 0;
    int emitted = 0;
    while (liveCount < kPoolSize && emitted < kMaxEmitPerStep) {
        while (search < kPoolSize && particles[search].depth != 0) ++search;
        // Only reachable if the live count has gone astray; never loop past the pool.
        if (search == kPoolSize) return;
        Particle& p = particles[search];
        p.velX = cosTable[order[orderIndexX]] * spreadX;
        p.velY = sinTable[order[orderIndexY]] * spreadY;
        p.depth = kBirthDepth;
        p.originX = cosTable[emitAngleX] * 120 / 256 + 160;
        p.originY = sinTable[emitAngleY] * 80 / 256 + 100;
        orderIndexX = (orderIndexX + 1) % kAngles;
        orderIndexY = (orderIndexY + 1) % kAngles;
        ++liveCount;
        ++emitted;
    }
}

void ParticleFountain::moveAndDraw() {
    for (Particle& p : particles) {
        if (p.depth == 0) continue;
        const int32_t x = p.velX / p.depth + p.originX;
        if (x >= kPlaneWidth || x <= 0) {
            p.depth = 0;
            --liveCount;
            continue;
        }
        const int32_t y = p.velY / p.depth + p.originY;
        if (y >= kPlaneHeight || y <= 0) {
            p.depth = 0;
            --liveCount;
            continue;
        }
        // One class per 16 of depth, dithered by up to three classes toward the viewer.
        int k = (p.depth >> 4) - random.next() % 4;
        if (k < 0) k = 0;
        if (k > 15) k = 15;
        screen.putCell(y / 4, x / 4, kParticleGlyph, depthColours[k], 0);
        p.depth -= depthStep;
    }
}
