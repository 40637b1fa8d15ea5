/*
 * Holds the fixed table of picture files the show reads, as a constexpr array, and answers lookups
 * by exact file name with a linear scan.
 */
#include "images/PictureManifest.h"

namespace {

// The one-letter aliases stand for the two commonest roles.
constexpr PictureRole L = PictureRole::TitleLetter;
constexpr PictureRole S = PictureRole::Scene;

// Title letters are 8x6, scenes and panels 80x50, and textures 256x256. Names should be unique,
// because findShowPicture returns the first match.
constexpr PictureInfo kPictures[] = {
    {"S.raw", 8, 6, L},
    {"A.raw", 8, 6, L},
    {"L.raw", 8, 6, L},
    {"P.raw", 8, 6, L},
    {"U.raw", 8, 6, L},
    {"R.raw", 8, 6, L},
    {"gimlebu.raw", 80, 50, S},
    {"2006.raw", 80, 50, S},
    {"zudade.raw", 80, 50, S},
    {"greywall.raw", 80, 50, S},
    {"dance1.raw", 80, 50, S},
    {"dance2.raw", 80, 50, S},
    {"dance3.raw", 80, 50, S},
    {"dance4.raw", 80, 50, S},
    {"horn1.raw", 80, 50, S},
    {"horn2.raw", 80, 50, S},
    {"horn3.raw", 80, 50, S},
    {"horn4.raw", 80, 50, S},
    {"fastintro.raw", 800, 50, PictureRole::Strip},
    {"nick1.raw", 80, 50, S},
    {"nick2.raw", 80, 50, S},
    {"nick3.raw", 80, 50, S},
    {"nick4.raw", 80, 50, S},
    {"nick5.raw", 80, 50, S},
    {"nick6.raw", 80, 50, S},
    {"nick7.raw", 80, 50, S},
    {"nick8.raw", 80, 50, S},
    {"brakmo.raw", 300, 80, PictureRole::PannedLogo},
    {"dividi.raw", 80, 50, S},
    {"code.raw", 80, 50, S},
    {"music.raw", 80, 50, S},
    {"torvquil.raw", 80, 50, S},
    {"vebbelo.raw", 80, 50, S},
    {"snakeinterface.raw", 80, 50, PictureRole::SnakePanel},
    {"rotozoom.raw", 256, 256, PictureRole::Texture},
    {"brakis.raw", 256, 256, PictureRole::Texture},
};

}  // namespace

// The span views the static array, so it stays valid for the whole run.
std::span<const PictureInfo> showPictures() {
    return kPictures;
}

const PictureInfo* findShowPicture(std::string_view fileName) {
    for (const PictureInfo& info : kPictures) {
        // Compares exactly, case included, so a name with a folder part never matches.
        if (fileName == info.name) return &info;
    }
    return nullptr;
}
