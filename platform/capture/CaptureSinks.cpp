#include "platform/capture/CaptureSinks.h"

#include <unistd.h>

#include "platform/capture/CastWriter.h"
#include "platform/capture/Mp4Writer.h"
#include "platform/capture/PipedProcess.h"
#include "platform/capture/PngFrameWriter.h"
#include "platform/capture/XbinWriter.h"
#include "platform/raster/VgaFont.h"

std::unique_ptr<FrameSink> makeCaptureSink(const std::string& format, const std::string& dir,
                                           const std::string& dataDir, int scale, std::string& error) {
    if (format == "cast") return std::make_unique<CastWriter>(dir);
    if (format != "png" && format != "mp4" && format != "xb") {
        error = "unknown capture format '" + format + "'";
        return nullptr;
    }
    VgaFont font;
    if (!loadVgaFont(kVgaFontPath, font, error)) return nullptr;
    if (format == "png") return std::make_unique<PngFrameWriter>(dir, font, scale);
    if (format == "xb") return std::make_unique<XbinWriter>(dir, font);

    if (!onPath("ffmpeg")) {
        error = "the mp4 format needs ffmpeg, which is not installed (Debian package ffmpeg)";
        return nullptr;
    }
    const std::string music = dataDir + "/dodozidi5.mp3";
    if (access(music.c_str(), R_OK) != 0) {
        error = "the mp4 format needs the music file " + music + ", which cannot be read";
        return nullptr;
    }
    return std::make_unique<Mp4Writer>(dir, music, font);
}
