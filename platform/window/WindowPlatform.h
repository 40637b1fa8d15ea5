// The window port as the entry point sees it: a live platform in an SDL2 window. The class
// itself, its features and its limits are in SdlWindowPlatform.h.
#pragma once

#include <memory>
#include <string>

#include "platform/live/LivePlatform.h"

// nullptr with error set when no display can be opened.
std::unique_ptr<LivePlatform> makeWindowPlatform(std::unique_ptr<AudioService> audio, std::string& error);
