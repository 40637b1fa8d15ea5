// Truncation toward zero that never overflows: exact inside the range, saturating outside it,
// NaN at the low end. The limits are where an off-by-one in the guards would show.
#include "base/Truncate.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

struct TruncCase {
    double in;
    int32_t out;
};

TEST(Truncate, PictureCoordinatesStayWithinTwoToThe30) {
    // k is 2^30 = 1073741824. k − 0.5 truncating to k − 1 shows that values just under the limit
    // stay exact, while k + 0.999 and everything above saturate to k; NaN lands on the low end,
    // −k.
    constexpr int32_t k = 1 << 30;
    const TruncCase cases[] = {
        {0.0, 0},         {2.7, 2},       {-2.7, -2},   {-0.9, 0}, {1e6 + 0.5, 1000000}, {k - 0.5, k - 1},
        {k, k},           {k + 0.999, k}, {k + 1.0, k}, {3e9, k},  {-k + 0.5, -k + 1},   {-k, -k},
        {-k - 0.999, -k}, {-k - 1.0, -k}, {-3e9, -k},   {kInf, k}, {-kInf, -k},          {kNaN, -k},
    };
    for (const TruncCase& c : cases) EXPECT_EQ(truncToInt(c.in), c.out) << c.in;
}

// 2147483647.999 truncates to INT32_MAX itself, so only 2147483648.0 and above saturate; on the
// negative side, −2147483648.999 truncates to INT32_MIN without overflowing.
TEST(Truncate, ClockValuesUseTheWhole32BitRange) {
    const TruncCase cases[] = {
        {0.0, 0},
        {-52.857, -52},
        {2147483647.0, INT32_MAX},
        {2147483647.999, INT32_MAX},
        {2147483648.0, INT32_MAX},
        {1e12, INT32_MAX},
        {-2147483648.0, INT32_MIN},
        {-2147483648.999, INT32_MIN},
        {-2147483649.0, INT32_MIN},
        {-1e12, INT32_MIN},
        {kInf, INT32_MAX},
        {-kInf, INT32_MIN},
        {kNaN, INT32_MIN},
    };
    for (const TruncCase& c : cases) EXPECT_EQ(truncToInt32(c.in), c.out) << c.in;
}

TEST(Truncate, AnyRangeClampsAtItsEnds) {
    // The range ends are inclusive: 5.9 truncates to 5, the upper end, while 4.9 gives 4 and NaN
    // gives the lower end, 3.
    EXPECT_EQ(truncClamped(7.9, -5, 5), 5);
    EXPECT_EQ(truncClamped(-7.9, -5, 5), -5);
    EXPECT_EQ(truncClamped(4.9, -5, 5), 4);
    EXPECT_EQ(truncClamped(5.9, -5, 5), 5);
    EXPECT_EQ(truncClamped(-5.9, -5, 5), -5);
    EXPECT_EQ(truncClamped(kNaN, 3, 9), 3);
}

}  // namespace
