// Two implementations: CaptureSinks.cpp here (every format), and
// platform/web/WebCaptureSinks.cpp in the web build (no libpng or child processes: no png, no mp4).
// The output formats of an offline recording: cells (raw cells, states and spectrum), png,
// mp4, cast and xb. What each needs can be checked before anything is written, and its size
// on disk estimated for the free-space check.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/capture/CastWriter.h"
#include "platform/offline/FrameSink.h"

// Empty when format can be written here; else why not (the font, ffmpeg or the music it
// needs). Touches no output.
std::string captureUnavailable(const std::string& format, const std::string& dataDir);

// A sink for format in dir; nullptr with error set when the format cannot be written here.
// dataDir locates the music for formats that carry sound; scale multiplies PNG pixels; label
// names the scene states in the cast's markers; mp4Quality picks the mp4's encoder speed
// (fast, normal, small: Mp4Writer.h).
std::unique_ptr<FrameSink> makeCaptureSink(const std::string& format, const std::string& dir,
                                           const std::string& dataDir, int scale, std::string& error,
                                           const StateLabel& label = {}, const std::string& mp4Quality = "normal");

// About how many bytes a frame of format takes on disk, on the generous side of what the
// show's frames need (measured over whole recordings).
int64_t captureBytesPerFrame(const std::string& format, int scale);
