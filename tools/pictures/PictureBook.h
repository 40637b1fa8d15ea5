// Every picture the show loads, matched with the function that draws it, and the writing
// of them all into a folder. Drawing is a pure function of nothing: the same bytes every run.
#pragma once

#include <span>
#include <string>

#include "tools/pictures/Canvas.h"

struct PictureDrawer {
    const char* name;  // file name, as in showPictures()
    Canvas (*draw)();
};

std::span<const PictureDrawer> pictureDrawers();

// Draws and writes every file of showPictures() into folder (created when missing).
// False with a message on the first failure (no drawer, wrong size, unwritable file).
bool writeAllPictures(const std::string& folder, std::string& error);
