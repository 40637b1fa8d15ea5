// Filled shapes for pictures and masks alike: circles, ellipses, thick lines with round
// ends and polygons. Coordinates are in pixels, a pixel counting as covered when its
// centre (x, y) lies in the shape; the target skips pixels outside itself.
#pragma once

#include <algorithm>
#include <cmath>
#include <vector>

// A position in pixels, held in doubles so shapes may sit between pixel centres.
struct Point {
    double x;
    double y;
};

template <class Target, class Value>
void fillEllipse(Target& target, double cx, double cy, double rx, double ry, Value value) {
    // Box of candidate rows and columns. For cx = cy = 10 and rx = ry = 2, rows 8 to 12 are tried;
    // (12, 10) gives 1.0 and is covered, while (12, 11) gives 1.25 and is not.
    const int y0 = static_cast<int>(std::floor(cy - ry));
    const int y1 = static_cast<int>(std::ceil(cy + ry));
    const int x0 = static_cast<int>(std::floor(cx - rx));
    const int x1 = static_cast<int>(std::ceil(cx + rx));
    for (int y = y0; y <= y1; ++y) {
        for (int x = x0; x <= x1; ++x) {
            const double dx = (x - cx) / rx;
            const double dy = (y - cy) / ry;
            if (dx * dx + dy * dy <= 1.0) {
                target.set(x, y, value);
            }
        }
    }
}

template <class Target, class Value>
void fillCircle(Target& target, double cx, double cy, double r, Value value) {
    // A circle is an ellipse with both radii equal.
    fillEllipse(target, cx, cy, r, r, value);
}

inline double distanceToSegment(double px, double py, Point a, Point b) {
    const double vx = b.x - a.x;
    const double vy = b.y - a.y;
    const double lengthSquared = vx * vx + vy * vy;
    // t is how far along a to b the point projects. A segment of zero length gives t = 0, so it
    // measures to a single point. For a = (0, 0), b = (10, 0) and p = (12, 3), t = 1.2 is clamped
    // to 1, giving hypot(2, 3), about 3.6.
    double t = lengthSquared > 0 ? ((px - a.x) * vx + (py - a.y) * vy) / lengthSquared : 0.0;
    t = std::clamp(t, 0.0, 1.0);
    return std::hypot(px - (a.x + t * vx), py - (a.y + t * vy));
}

// A line of the given half-thickness with round ends.
template <class Target, class Value>
void thickLine(Target& target, Point a, Point b, double radius, Value value) {
    // The box round both ends, widened by the radius on every side.
    const int y0 = static_cast<int>(std::floor(std::min(a.y, b.y) - radius));
    const int y1 = static_cast<int>(std::ceil(std::max(a.y, b.y) + radius));
    const int x0 = static_cast<int>(std::floor(std::min(a.x, b.x) - radius));
    const int x1 = static_cast<int>(std::ceil(std::max(a.x, b.x) + radius));
    for (int y = y0; y <= y1; ++y) {
        for (int x = x0; x <= x1; ++x) {
            // Each candidate pixel is measured against the whole segment, which gives both the
            // straight sides and the round ends.
            if (distanceToSegment(x, y, a, b) <= radius) {
                target.set(x, y, value);
            }
        }
    }
}

// Joined thick lines through every point in turn.
template <class Target, class Value>
void thickPath(Target& target, const std::vector<Point>& points, double radius, Value value) {
    // Joints between segments are filled by the round ends of the lines. An empty list draws
    // nothing.
    for (size_t i = 1; i < points.size(); ++i) {
        thickLine(target, points[i - 1], points[i], radius, value);
    }
    // A single point has no segment, so it is drawn as a disc.
    if (points.size() == 1) {
        fillCircle(target, points[0].x, points[0].y, radius, value);
    }
}

// Even-odd fill of a closed polygon.
template <class Target, class Value>
void fillPolygon(Target& target, const std::vector<Point>& points, Value value) {
    // Fewer than three points enclose no area.
    if (points.size() < 3) {
        return;
    }
    double top = points[0].y;
    double bottom = points[0].y;
    for (const Point& p : points) {
        top = std::min(top, p.y);
        bottom = std::max(bottom, p.y);
    }
    std::vector<double> crossings;
    for (int y = static_cast<int>(std::floor(top)); y <= static_cast<int>(std::ceil(bottom)); ++y) {
        crossings.clear();
        for (size_t i = 0; i < points.size(); ++i) {
            const Point& a = points[i];
            // The modulo joins the last point back to the first, closing the outline.
            const Point& b = points[(i + 1) % points.size()];
            // Half-open test: an edge counts for row y when y lies in [lower end, upper end). A
            // vertex the outline passes straight through is therefore counted once, and horizontal
            // edges, whose b.y - a.y would be zero, are never divided by.
            if ((a.y <= y && b.y > y) || (b.y <= y && a.y > y)) {
                crossings.push_back(a.x + (y - a.y) * (b.x - a.x) / (b.y - a.y));
            }
        }
        std::sort(crossings.begin(), crossings.end());
        // Crossings are paired in sorted order, first with second and third with fourth. Pixels
        // whose centres lie within a pair are filled: crossings 2.3 and 5.7 fill x = 3, 4 and 5.
        for (size_t i = 0; i + 1 < crossings.size(); i += 2) {
            for (int x = static_cast<int>(std::ceil(crossings[i])); x <= static_cast<int>(std::floor(crossings[i + 1]));
                 ++x) {
                target.set(x, y, value);
            }
        }
    }
}
