// The capture formats of an offline recording besides raw cells: png, mp4, cast and xb.
#pragma once

#include <memory>
#include <string>

#include "platform/offline/FrameSink.h"

// A sink for format in dir; nullptr with error set when the format cannot be written here.
// dataDir locates the music for formats that carry sound; scale multiplies PNG pixels.
std::unique_ptr<FrameSink> makeCaptureSink(const std::string& format, const std::string& dir,
                                           const std::string& dataDir, int scale, std::string& error);
