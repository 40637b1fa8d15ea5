// Where the 640x400 picture goes in a drawable area: the largest whole-number scale that fits
// (at least 1, so an area smaller than the picture crops its edges), centred, the rest black.
// Sizes are in drawable pixels.
#pragma once

struct PictureFit {
    int x = 0;
    int y = 0;
    int width = 640;
    int height = 400;
    int scale = 1;
};

PictureFit fitPicture(int areaWidth, int areaHeight);

// The window scale to start with: 2 when the picture that big fits the usable desktop area,
// otherwise as large as fits, at least 1.
int startScale(int usableWidth, int usableHeight);
