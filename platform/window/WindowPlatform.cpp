/*
 * Hands the window port's entry point straight to the SDL window platform's factory.
 */
#include "platform/window/WindowPlatform.h"

#include "platform/raster/VgaFont.h"
#include "platform/window/SdlWindowPlatform.h"

std::unique_ptr<LivePlatform> makeWindowPlatform(std::unique_ptr<AudioService> audio, std::string& error) {
    return makeSdlWindowPlatform(std::move(audio), error);
}
