/*
 * Checks whether a capture format can be written on this machine, builds the frame sink for it,
 * and estimates its disk use per frame. makeCaptureSink calls captureUnavailable first and returns
 * nullptr with that message, so a writer is only built for a format that passed the check. Of all
 * the formats, only mp4 has needs checked here: ffmpeg on PATH and a readable regular music file
 * under dataDir. The formats that draw glyphs share the built-in VGA font.
 */
#include "platform/capture/CaptureSinks.h"

#include <sys/stat.h>
#include <unistd.h>

#include "platform/capture/CastWriter.h"
#include "platform/capture/CellsWriter.h"
#include "platform/capture/Mp4Writer.h"
#include "platform/capture/PipedProcess.h"
#include "platform/capture/PngFrameWriter.h"
#include "platform/capture/XbinWriter.h"
#include "platform/raster/VgaFont.h"

namespace {

// Together with "cells" and "cast", these make up every format the factory accepts.
bool drawsGlyphs(const std::string& format) {
    return format == "png" || format == "mp4" || format == "xb";
}

std::string musicPath(const std::string& dataDir) {
    return dataDir + "/dodozidi5.mp3";
}

}  // namespace

std::string captureUnavailable(const std::string& format, const std::string& dataDir) {
    // Unknown names are rejected first, so a misspelt format never gets a message about ffmpeg.
    if (format != "cells" && format != "cast" && !drawsGlyphs(format)) return "unknown capture format '" + format + "'";
    if (format != "mp4") return "";
    if (!onPath("ffmpeg")) return "the mp4 format needs ffmpeg, which is not installed (Debian package ffmpeg)";
    struct stat info {};
    const std::string music = musicPath(dataDir);
    // access checks that the file can be read, and stat rules out a directory or other non-regular
    // path that would still pass access.
    if (access(music.c_str(), R_OK) != 0 || stat(music.c_str(), &info) != 0 || !S_ISREG(info.st_mode))
        return "the mp4 format needs the music file " + music + ", which cannot be read";
    return "";
}

std::unique_ptr<FrameSink> makeCaptureSink(const std::string& format, const std::string& dir,
                                           const std::string& dataDir, int scale, std::string& error,
                                           const StateLabel& label) {
    error = captureUnavailable(format, dataDir);
    if (!error.empty()) return nullptr;
    if (format == "cells") return std::make_unique<CellsWriter>(dir);
    if (format == "cast") return std::make_unique<CastWriter>(dir, label);
    const VgaFont& font = builtInVgaFont();
    if (format == "png") return std::make_unique<PngFrameWriter>(dir, font, scale);
    if (format == "xb") return std::make_unique<XbinWriter>(dir, font);
    // Only "mp4" reaches this line, because captureUnavailable has already rejected every other
    // name.
    return std::make_unique<Mp4Writer>(dir, musicPath(dataDir), font);
}

// Worked values: cells gives 8000 + 2048 + 24 = 10072 bytes; png at scale 2 gives 4 * 1024 * 2 * 2
// + 4096 = 20480. The int64_t cast makes the product 64-bit before scaling.
int64_t captureBytesPerFrame(const std::string& format, int scale) {
    // cells: 8000 bytes of cells, 2048 of spectrum, a line of states.
    if (format == "cells") return 8000 + 2048 + 24;
    // The whole show averages about 6.7 KB a frame of terminal output.
    if (format == "cast") return 8 * 1024;
    // 4-bit pictures average 2.3 KB at 640x400; file system blocks round each one up.
    if (format == "png") return 4 * 1024 * static_cast<int64_t>(scale) * scale + 4096;
    if (format == "xb") return 10107 + 4096;
    // Mostly still blocks of colour: about 3 KB a frame at CRF 16.
    if (format == "mp4") return 16 * 1024;
    // An unknown format estimates 0 bytes.
    return 0;
}
