// The recording formats of the WebAssembly recorder: cells, cast and xb, which are plain bytes.
// png and mp4 need libpng and an ffmpeg child process, which this build has neither of; they
// are refused before anything is written, pointing at the native recorder.
#include "platform/capture/CaptureSinks.h"

#include "platform/capture/CastWriter.h"
#include "platform/capture/CellsWriter.h"
#include "platform/capture/XbinWriter.h"
#include "platform/raster/VgaFont.h"

std::string captureUnavailable(const std::string& format, const std::string&) {
    if (format == "png" || format == "mp4")
        return "the " + format + " format is not part of the WebAssembly recorder; use the native program for it";
    if (format != "cells" && format != "cast" && format != "xb") return "unknown capture format '" + format + "'";
    return "";
}

std::unique_ptr<FrameSink> makeCaptureSink(const std::string& format, const std::string& dir, const std::string& dataDir,
                                           int, std::string& error, const StateLabel& label) {
    error = captureUnavailable(format, dataDir);
    if (!error.empty()) return nullptr;
    if (format == "cells") return std::make_unique<CellsWriter>(dir);
    if (format == "cast") return std::make_unique<CastWriter>(dir, label);
    return std::make_unique<XbinWriter>(dir, builtInVgaFont());
}

int64_t captureBytesPerFrame(const std::string& format, int) {
    if (format == "cells") return 8000 + 2048 + 24;
    if (format == "cast") return 8 * 1024;
    if (format == "xb") return 10107 + 4096;
    return 0;
}
