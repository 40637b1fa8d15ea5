/*
 * Pairs each show picture's file name with the function that draws it, and writes them all.
 * writeAllPictures walks the manifest from showPictures, finds each drawer by name, checks the
 * canvas against the manifest's size and writes its raw pixels, stopping at the first problem with
 * a message in error. The manifest, not this table, decides which pictures are written and in what
 * order.
 */
#include "tools/pictures/PictureBook.h"

#include <filesystem>
#include <string_view>
#include <system_error>

#include "images/PictureManifest.h"
#include "tools/pictures/Pictures.h"
#include "tools/rawconv/RawFormat.h"

namespace {

// The lambdas capture nothing, so they fit the table the same way a plain function such as
// drawEventName does.
constexpr PictureDrawer kDrawers[] = {
    {"S.raw", [] { return drawTitleLetter('S'); }},
    {"A.raw", [] { return drawTitleLetter('A'); }},
    {"L.raw", [] { return drawTitleLetter('L'); }},
    {"P.raw", [] { return drawTitleLetter('P'); }},
    {"U.raw", [] { return drawTitleLetter('U'); }},
    {"R.raw", [] { return drawTitleLetter('R'); }},
    {"gimlebu.raw", drawEventName},
    {"2006.raw", drawEventYear},
    {"zudade.raw", drawEmblem},
    {"greywall.raw", drawGreyWall},
    {"dance1.raw", [] { return drawDancer(0); }},
    {"dance2.raw", [] { return drawDancer(1); }},
    {"dance3.raw", [] { return drawDancer(2); }},
    {"dance4.raw", [] { return drawDancer(3); }},
    {"horn1.raw", [] { return drawHorn(0); }},
    {"horn2.raw", [] { return drawHorn(1); }},
    {"horn3.raw", [] { return drawHorn(2); }},
    {"horn4.raw", [] { return drawHorn(3); }},
    {"fastintro.raw", drawFastIntro},
    {"nick1.raw", [] { return drawNameCard(0); }},
    {"nick2.raw", [] { return drawNameCard(1); }},
    {"nick3.raw", [] { return drawNameCard(2); }},
    {"nick4.raw", [] { return drawNameCard(3); }},
    {"nick5.raw", [] { return drawNameCard(4); }},
    {"nick6.raw", [] { return drawNameCard(5); }},
    {"nick7.raw", [] { return drawNameCard(6); }},
    {"nick8.raw", [] { return drawNameCard(7); }},
    {"brakmo.raw", drawGroupLogo},
    {"dividi.raw", drawDividi},
    {"code.raw", [] { return drawCreditTitle(false); }},
    {"music.raw", [] { return drawCreditTitle(true); }},
    {"torvquil.raw", [] { return drawCreditName(false); }},
    {"vebbelo.raw", [] { return drawCreditName(true); }},
    {"snakeinterface.raw", drawSnakeInterface},
    {"rotozoom.raw", drawRotozoomTexture},
    {"brakis.raw", drawBrakisTexture},
};

// Linear search where the first match wins, so a repeated name later in the table would never be
// found; returns nullptr when absent.
const PictureDrawer* findDrawer(std::string_view name) {
    for (const PictureDrawer& drawer : kDrawers) {
        if (name == drawer.name) {
            return &drawer;
        }
    }
    return nullptr;
}

}  // namespace

// Also exposes entries the manifest does not name, which writeAllPictures never writes.
std::span<const PictureDrawer> pictureDrawers() {
    return kDrawers;
}

bool writeAllPictures(const std::string& folder, std::string& error) {
    std::error_code ec;
    // The error_code form reports failure without throwing, and an existing folder is not a
    // failure.
    std::filesystem::create_directories(folder, ec);
    if (ec) {
        error = "cannot create " + folder + ": " + ec.message();
        return false;
    }
    // A manifest name with no entry in the table ends the run with an error.
    for (const PictureInfo& info : showPictures()) {
        const PictureDrawer* drawer = findDrawer(info.name);
        if (drawer == nullptr) {
            error = std::string("no drawing for ") + info.name;
            return false;
        }
        const Canvas canvas = drawer->draw();
        // A drawing of the wrong size fails here before any file of the wrong length is written.
        if (canvas.width != info.width || canvas.height != info.height) {
            error = std::string(info.name) + " came out " + std::to_string(canvas.width) + " x " +
                    std::to_string(canvas.height) + ", not " + std::to_string(info.width) + " x " +
                    std::to_string(info.height);
            return false;
        }
        // Files written earlier in the loop stay on disk when a later write fails.
        if (!writeRawFile(folder + "/" + info.name, canvas.pixels, error)) {
            return false;
        }
    }
    return true;
}
