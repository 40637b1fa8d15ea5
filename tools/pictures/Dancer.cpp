// Four poses of one dancer, shown one per beat over the first rotozoomer and later spun
// with edge clamping. The figure is drawn from a stick skeleton with round-ended limbs in
// flat colours, then ringed in white so it reads over any texture. Everything stays at
// least one pixel inside the picture: clamped spinning stretches the edge pixels, so the
// edges must be colour 0.
#include "tools/pictures/Pictures.h"
#include "tools/pictures/Shapes.h"
#include "tools/pictures/Vga.h"

namespace {

struct Pose {
    Point head;
    Point neck;
    Point hip;
    Point elbowL, handL, elbowR, handR;
    Point kneeL, footL, kneeR, footR;
};

// L is the dancer's left, on the right of the picture.
constexpr Pose kPoses[4] = {
    // Pointing up to the right, the other hand on the hip, one knee turned out.
    {{41, 8}, {40, 13}, {40, 28}, {51, 18}, {46, 25}, {30, 9}, {26, 4.5}, {47, 36}, {50, 45}, {36, 37}, {33, 45}},
    // Both arms up in a V, feet apart.
    {{40, 9}, {40, 14}, {40, 29}, {51, 10}, {55.5, 4.5}, {29, 10}, {24.5, 4.5}, {46, 37}, {51, 45}, {34, 37}, {29, 45}},
    // Pointing up to the left: the first pose mirrored, leaning the other way.
    {{39, 8}, {40, 13}, {40, 28}, {50, 9}, {54, 4.5}, {29, 18}, {34, 25}, {44, 37}, {47, 45}, {33, 36}, {30, 45}},
    // Low crouch, elbows out, hands up by the face.
    {{40, 11}, {40, 16}, {40, 31}, {53, 19}, {51, 10}, {27, 19}, {29, 10}, {50, 37}, {51, 45}, {30, 37}, {29, 45}},
};

constexpr uint8_t kSkin = Yellow;
constexpr uint8_t kHair = Brown;
constexpr uint8_t kShirt = LightRed;
constexpr uint8_t kShirtStripe = Red;
constexpr uint8_t kTrousers = Blue;
constexpr uint8_t kTrousersSeam = LightBlue;
constexpr uint8_t kShoes = DarkGrey;

Point mid(Point a, Point b) {
    return {(a.x + b.x) / 2, (a.y + b.y) / 2};
}

void drawLeg(Canvas& figure, Point hip, Point knee, Point foot, bool rightward) {
    thickLine(figure, hip, knee, 2.8, kTrousers);
    thickLine(figure, knee, foot, 2.3, kTrousers);
    thickLine(figure, mid(hip, knee), knee, 0.5, kTrousersSeam);
    const double toe = rightward ? 3.0 : -3.0;
    thickLine(figure, {foot.x - toe * 0.3, foot.y}, {foot.x + toe, foot.y}, 1.3, kShoes);
}

void drawArm(Canvas& figure, Point shoulder, Point elbow, Point hand) {
    thickLine(figure, shoulder, elbow, 2.2, kShirt);
    thickLine(figure, elbow, hand, 1.7, kSkin);
    fillCircle(figure, hand.x, hand.y, 2.0, kSkin);
}

}  // namespace

Canvas drawDancer(int pose) {
    const Pose& p = kPoses[pose & 3];
    Canvas figure(80, 50);
    const Point shoulderL{p.neck.x + 6, p.neck.y + 2};
    const Point shoulderR{p.neck.x - 6, p.neck.y + 2};
    const Point hipL{p.hip.x + 3.5, p.hip.y};
    const Point hipR{p.hip.x - 3.5, p.hip.y};

    drawLeg(figure, hipR, p.kneeR, p.footR, false);
    drawLeg(figure, hipL, p.kneeL, p.footL, true);
    // Belt and torso: a shirt that narrows to the waist, with a stripe across the chest.
    fillPolygon(figure, {shoulderR, shoulderL, {hipL.x + 0.5, hipL.y - 2}, {hipR.x - 0.5, hipR.y - 2}}, kShirt);
    thickLine(figure, {shoulderR.x + 1, shoulderR.y + 4}, {shoulderL.x - 1, shoulderL.y + 4}, 0.8, kShirtStripe);
    thickLine(figure, {hipR.x - 0.5, hipR.y - 1}, {hipL.x + 0.5, hipL.y - 1}, 1.0, kShoes);
    drawArm(figure, shoulderR, p.elbowR, p.handR);
    drawArm(figure, shoulderL, p.elbowL, p.handL);
    // Head with a quiff of hair on top.
    thickLine(figure, p.neck, p.head, 1.5, kSkin);
    fillCircle(figure, p.head.x, p.head.y, 4.2, kSkin);
    fillEllipse(figure, p.head.x, p.head.y - 2.7, 4.3, 2.0, kHair);
    // Eyes and a smile.
    figure.set(static_cast<int>(p.head.x) - 2, static_cast<int>(p.head.y), DarkGrey);
    figure.set(static_cast<int>(p.head.x) + 1, static_cast<int>(p.head.y), DarkGrey);
    figure.set(static_cast<int>(p.head.x) - 1, static_cast<int>(p.head.y) + 2, LightRed);
    figure.set(static_cast<int>(p.head.x), static_cast<int>(p.head.y) + 2, LightRed);
    figure.outline(White, false);
    return figure;
}
