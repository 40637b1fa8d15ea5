// The picture files the show loads from its data folder: file name, the size the show reads
// it at (width x height pixels, one byte each) and its role. The show, the picture generator,
// rawconv and the README's table all follow this one list.
#pragma once

#include <span>
#include <string_view>

enum class PictureRole {
    TitleLetter,  // 8x6 letters of the title panel
    Scene,        // 80x50 full-screen pictures
    Strip,        // the 800x50 scrolling strip
    PannedLogo,   // the 300x80 logo the pan scene moves over
    SnakePanel,   // the snake game's 80x50 panel, field left black
    Texture,      // 256x256 rotozoomer textures, tiling seamlessly
};

struct PictureInfo {
    const char* name;  // file name inside the data folder, e.g. "dance1.raw"
    int width;
    int height;
    PictureRole role;
};

std::span<const PictureInfo> showPictures();

// The entry for a file name (no folder), or nullptr when the show reads no such file.
const PictureInfo* findShowPicture(std::string_view fileName);

// The music file the show plays, in the same data folder.
inline constexpr const char* kMusicFile = "dodozidi5.mp3";
