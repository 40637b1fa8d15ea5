// The picture files the show loads from its data folder, with the size it reads each one
// at: 33 scene pictures, the snake panel and the two 256x256 rotozoomer textures.
#pragma once

#include <span>
#include <string_view>

struct PictureInfo {
    const char* name;  // file name inside the data folder, e.g. "dance1.raw"
    int width;
    int height;
};

std::span<const PictureInfo> showPictures();

// The entry for a file name (no folder), or nullptr when the show reads no such file.
const PictureInfo* findShowPicture(std::string_view fileName);
