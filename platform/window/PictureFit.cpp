#include "platform/window/PictureFit.h"

#include <algorithm>

namespace {

constexpr int kPictureWidth = 640;
constexpr int kPictureHeight = 400;
constexpr int kPreferredScale = 2;

}  // namespace

PictureFit fitPicture(int areaWidth, int areaHeight) {
    PictureFit fit;
    fit.scale = std::max(1, std::min(areaWidth / kPictureWidth, areaHeight / kPictureHeight));
    fit.width = kPictureWidth * fit.scale;
    fit.height = kPictureHeight * fit.scale;
    // Negative offsets when the area is smaller: the picture stays centred and loses its edges.
    fit.x = (areaWidth - fit.width) / 2;
    fit.y = (areaHeight - fit.height) / 2;
    return fit;
}

int startScale(int usableWidth, int usableHeight) {
    const int fits = std::min(usableWidth / kPictureWidth, usableHeight / kPictureHeight);
    return std::max(1, std::min(kPreferredScale, fits));
}
