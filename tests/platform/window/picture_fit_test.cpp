/*
 * Checks fitPicture, which places the 640x400 picture at the largest whole scale centred in an
 * area, and startScale, which picks the first scale from the usable screen size.
 */
#include "platform/window/PictureFit.h"

#include <gtest/gtest.h>

namespace {

TEST(PictureFit, LargestWholeScaleCentred) {
    struct Case {
        int areaWidth, areaHeight;
        int scale, x, y;
    };
    // For example 1920x1080 takes min(1920/640, 1080/400) = 2, so the picture is 1280x800 at
    // ((1920-1280)/2, (1080-800)/2) = (320, 140).
    const Case cases[] = {
        {640, 400, 1, 0, 0},
        {1280, 800, 2, 0, 0},
        {1279, 800, 1, 319, 200},
        {1280, 799, 1, 320, 199},
        {1920, 1080, 2, 320, 140},
        {2560, 1440, 3, 320, 120},
        {3840, 2160, 5, 320, 80},
        {1000, 2000, 1, 180, 800},
        // Smaller than the picture: scale 1, centred, the edges cut off.
        {320, 200, 1, -160, -100},
        {0, 0, 1, -320, -200},
    };
    for (const auto& c : cases) {
        const PictureFit fit = fitPicture(c.areaWidth, c.areaHeight);
        EXPECT_EQ(fit.scale, c.scale) << c.areaWidth << "x" << c.areaHeight;
        // Width and height always follow from the scale, so only scale and offsets vary per case.
        EXPECT_EQ(fit.width, 640 * c.scale) << c.areaWidth << "x" << c.areaHeight;
        EXPECT_EQ(fit.height, 400 * c.scale) << c.areaWidth << "x" << c.areaHeight;
        EXPECT_EQ(fit.x, c.x) << c.areaWidth << "x" << c.areaHeight;
        EXPECT_EQ(fit.y, c.y) << c.areaWidth << "x" << c.areaHeight;
    }
}

TEST(PictureFit, StartsAtTwiceTheSizeWhenItFits) {
    struct Case {
        int usableWidth, usableHeight, scale;
    };
    // The scale is 2 only when 1280x800 fits and never higher: 3840x2100 still gives 2, and
    // 1366x738 gives 1 since 738 < 800.
    const Case cases[] = {{1920, 1050, 2}, {1280, 800, 2},  {1279, 1000, 1},
                          {1366, 738, 1},  {3840, 2100, 2}, {600, 300, 1}};
    for (const auto& c : cases) EXPECT_EQ(startScale(c.usableWidth, c.usableHeight), c.scale) << c.usableWidth;
}

}  // namespace
