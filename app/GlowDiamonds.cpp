#include "app/GlowDiamonds.h"

#include <cmath>
#include <cstdlib>

namespace {
// Divisors of the music time for each glow's row and column swing.
struct GlowPath {
    double rowPeriod;
    double columnPeriod;
};
constexpr GlowPath kPaths[3] = {{710.0, 1000.0}, {410.0, 800.0}, {810.0, 500.0}};
}  // namespace

void glowDiamonds(AsciiEngine& screen, int32_t musicTime) {
    const double t = static_cast<double>(musicTime);
    for (const GlowPath& path : kPaths) {
        const int centreRow = static_cast<int>(std::cos(t / path.rowPeriod) * 20.0 + 25.0);
        const int centreColumn = static_cast<int>(std::sin(t / path.columnPeriod) * 35.0 + 40.0);
        for (int c = centreColumn - 5; c <= centreColumn + 5; ++c) {
            for (int r = centreRow - 5; r <= centreRow + 5; ++r) {
                const int dr = std::abs(r - centreRow);
                const int dc = std::abs(c - centreColumn);
                // Cuts the corners off the square: only |dr| + |dc| <= 8 survives.
                if ((10 - dr - dc) / 2 > 0) screen.brighten(r, c, 1);
            }
        }
    }
}
