// The window platform: the 80x50 cells as a 640x400 picture in an SDL2 window with the VGA
// 8x8 font, integer scaling, optional desktop full screen, keys from SDL, message boxes.
#pragma once

#include <memory>
#include <string>

#include "platform/Platform.h"

class WindowPlatform : public Platform {
public:
    // Closes the window (idempotent).
    virtual void restore() = 0;
};

// nullptr with error set when no display can be opened.
std::unique_ptr<WindowPlatform> makeWindowPlatform(std::unique_ptr<AudioService> audio, std::string& error);
