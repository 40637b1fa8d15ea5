/*
 * Shades brass as round metal: brassShade maps a signed position t, about −1 on the shadow side to
 * 1 on the lit side, to brown, yellow or white, and each shape works out t from a pixel's offset
 * to its axis. brassTube measures each pixel against the nearest segment of a polyline. brassBell
 * sweeps a cubic flare along one straight axis, then paints its opening over the end. brassValve
 * is a short upright tube with a stem and a button drawn on top.
 */
#include "tools/pictures/Brass.h"

#include <algorithm>
#include <cmath>

#include "tools/pictures/Vga.h"

namespace {

// Light falls from the upper left.
constexpr double kLightX = -0.45;
// The light vector is nearly unit length (0.45² + 0.89² ≈ 0.99), so t stays within about ±1.
constexpr double kLightY = -0.89;

// t: where the pixel lies across the round surface, -1 (shadow side) to 1 (lit side).
uint8_t brassShade(double t) {
    if (t > 0.5) {
        return White;
    }
    if (t > -0.35) {
        return Yellow;
    }
    return Brown;
}

}  // namespace

void brassTube(Canvas& canvas, const std::vector<Point>& points, double radius) {
    // With no points this box stays inverted, so the scan below draws nothing.
    double left = canvas.width;
    double right = 0;
    double top = canvas.height;
    double bottom = 0;
    for (const Point& p : points) {
        left = std::fmin(left, p.x - radius);
        right = std::fmax(right, p.x + radius);
        top = std::fmin(top, p.y - radius);
        bottom = std::fmax(bottom, p.y + radius);
    }
    const int x0 = std::max(0, static_cast<int>(std::floor(left)));
    const int x1 = std::min(canvas.width - 1, static_cast<int>(std::ceil(right)));
    const int y0 = std::max(0, static_cast<int>(std::floor(top)));
    const int y1 = std::min(canvas.height - 1, static_cast<int>(std::ceil(bottom)));
    for (int y = y0; y <= y1; ++y) {
        for (int x = x0; x <= x1; ++x) {
            // Starting above radius means only segments within reach count; a single point has no
            // segment and draws nothing.
            double best = radius + 1;
            double bestT = 0;
            for (size_t i = 0; i + 1 < points.size(); ++i) {
                const Point a = points[i];
                const Point b = points[i + 1];
                const double vx = b.x - a.x;
                const double vy = b.y - a.y;
                const double lengthSquared = vx * vx + vy * vy;
                // s is the pixel's projection onto a→b as a fraction of the segment, clamped so
                // the ends round off; a zero-length segment measures to a alone.
                double s = lengthSquared > 0 ? ((x - a.x) * vx + (y - a.y) * vy) / lengthSquared : 0.0;
                s = std::fmax(0.0, std::fmin(1.0, s));
                const double dx = x - (a.x + s * vx);
                const double dy = y - (a.y + s * vy);
                const double d = std::hypot(dx, dy);
                if (d < best) {
                    best = d;
                    // The offset along the light, over radius: a pixel radius straight above the
                    // axis gives 0.89 (white), one straight below gives −0.89 (brown), and one on
                    // the axis gives 0 (yellow).
                    bestT = (dx * kLightX + dy * kLightY) / radius;
                }
            }
            if (best <= radius) {
                canvas.set(x, y, brassShade(bestT));
            }
        }
    }
}

void brassBell(Canvas& canvas, Point throat, Point mouth, double throatRadius, double mouthRadius) {
    const double ax = mouth.x - throat.x;
    const double ay = mouth.y - throat.y;
    const double length = std::hypot(ax, ay);
    const double ux = ax / length;
    const double uy = ay / length;
    // Perpendicular, and which side of it faces the light.
    const double nx = -uy;
    const double ny = ux;
    // litSide makes positive across face the light, whichever way the bell points.
    const double litSide = (nx * kLightX + ny * kLightY) >= 0 ? 1.0 : -1.0;
    for (int y = 0; y < canvas.height; ++y) {
        for (int x = 0; x < canvas.width; ++x) {
            const double px = x - throat.x;
            const double py = y - throat.y;
            const double along = (px * ux + py * uy) / length;
            if (along < 0 || along > 1) {
                continue;
            }
            const double across = px * nx + py * ny;
            // The cubic flares late: with throat 2 and mouth 10, the point half way gives 2 + 8 ×
            // 0.125 = 3.
            const double radius = throatRadius + (mouthRadius - throatRadius) * along * along * along;
            if (std::fabs(across) <= radius) {
                canvas.set(x, y, brassShade(litSide * across / radius));
            }
        }
    }
    // The opening: an ellipse across the mouth, dark inside with a bright rim.
    const double depth = mouthRadius * 0.28;
    for (int y = 0; y < canvas.height; ++y) {
        for (int x = 0; x < canvas.width; ++x) {
            const double px = x - mouth.x;
            const double py = y - mouth.y;
            const double a = (px * ux + py * uy) / depth;
            const double b = (px * nx + py * ny) / mouthRadius;
            const double r = a * a + b * b;
            if (r <= 1.0) {
                // r is the squared normalised distance from the mouth centre: above 0.55 is the
                // rim, white on the lit half; brown down to 0.3; red within.
                canvas.set(x, y, r > 0.55 ? (b * litSide > 0 ? White : Yellow) : (r > 0.3 ? Brown : Red));
            }
        }
    }
}

void brassValve(Canvas& canvas, double x, double top, double bottom, double radius) {
    brassTube(canvas, {{x, top}, {x, bottom}}, radius);
    thickLine(canvas, Point{x, top - 4}, Point{x, top}, 0.5, LightGrey);
    fillEllipse(canvas, x, top - 4.5, radius + 0.3, 1.0, White);
}
