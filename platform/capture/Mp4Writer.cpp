#include "platform/capture/Mp4Writer.h"

#include <cstdio>

#include "cells/VgaPalette.h"
#include "platform/raster/CellRaster.h"

namespace {

std::string seconds(int32_t ms) {
    char text[32];
    std::snprintf(text, sizeof text, "%d.%03d", ms / 1000, ms % 1000);
    return text;
}

// A path as ffmpeg must be given it: a name starting with '-' would be read as an option and
// one holding ':' as a protocol ("pipe:", "http:"), so every path goes through the file protocol.
std::string fileUrl(const std::string& path) {
    return "file:" + path;
}

}  // namespace

Mp4Writer::Mp4Writer(const std::string& dir, const std::string& musicPath, const VgaFont& font,
                     const std::string& quality, const std::string& program)
    : path(dir + "/show.mp4"), musicPath_(musicPath), preset_("veryfast"), program_(program), font_(font) {
    for (const Mp4Quality& q : kMp4Qualities)
        if (quality == q.name) preset_ = q.preset;
    pixels_.resize(static_cast<size_t>(kRasterWidth) * kRasterHeight);
}

Mp4Writer::~Mp4Writer() {
    if (!finished_) finish();
}

std::vector<std::string> Mp4Writer::command(int32_t musicMs) const {
    const std::string size = std::to_string(kRasterWidth) + "x" + std::to_string(kRasterHeight);
    const std::string scaled = std::to_string(kRasterWidth * kScale) + ":" + std::to_string(kRasterHeight * kScale);
    return {
        program_,
        "-hide_banner",
        "-nostats",
        "-loglevel",
        "error",
        "-y",
        // Frames: little-endian 0xAARRGGBB words are bytes B, G, R, A.
        "-f",
        "rawvideo",
        "-pixel_format",
        "bgra",
        "-video_size",
        size,
        "-framerate",
        "50",
        "-i",
        "pipe:0",
        "-ss",
        seconds(musicMs < 0 ? 0 : musicMs),
        "-i",
        fileUrl(musicPath_),
        "-map",
        "0:v:0",
        "-map",
        "1:a:0",
        // Whole-pixel blocks keep the glyphs sharp, and 2x2 blocks keep the colour planes of
        // 4:2:0 inside one source pixel. HD-sized video is read as BT.709, so convert as that.
        "-vf",
        "scale=" + scaled + ":flags=neighbor:out_color_matrix=bt709:out_range=tv,format=yuv420p",
        "-c:v",
        "libx264",
        "-preset",
        preset_,
        "-crf",
        "16",
        "-tune",
        "animation",
        "-colorspace",
        "bt709",
        "-color_primaries",
        "bt709",
        "-color_trc",
        "bt709",
        "-color_range",
        "tv",
        "-r",
        "50",
        // Silence after the music so the video, not the music, decides the length.
        "-c:a",
        "aac",
        "-b:a",
        "192k",
        "-af",
        "apad",
        "-shortest",
        "-movflags",
        "+faststart",
        fileUrl(path),
    };
}

bool Mp4Writer::fail(const std::string& why) {
    if (error_.empty()) error_ = path + ": " + why;
    return false;
}

std::string Mp4Writer::ffmpegSays() const {
    const std::string said = ffmpeg_.errorOutput();
    return said.empty() ? "" : ": " + said;
}

bool Mp4Writer::write(const RecordedFrame& frame) {
    if (!error_.empty() || finished_) return false;
    if (!ffmpeg_.running()) {
        std::string why;
        if (!ffmpeg_.start(command(frame.musicTime), why)) return fail(why);
    }
    rasterizeCells(frame.cells, font_, vgaArgbPalette(), pixels_.data(), kRasterWidth, 1);
    std::string why;
    if (!ffmpeg_.write(pixels_.data(), pixels_.size() * sizeof(uint32_t), why)) {
        // It stopped reading: let it end, then tell what it said.
        ffmpeg_.finish();
        finished_ = true;
        std::remove(path.c_str());
        return fail("ffmpeg stopped taking frames (" + why + ")" + ffmpegSays());
    }
    ++frames_;
    return true;
}

bool Mp4Writer::finish() {
    if (finished_) return error_.empty();
    finished_ = true;
    if (frames_ == 0 && !ffmpeg_.running()) return error_.empty();
    const int status = ffmpeg_.finish();
    if (status != 0) {
        std::remove(path.c_str());
        if (status > 0) return fail("ffmpeg failed with exit status " + std::to_string(status) + ffmpegSays());
        return fail("ffmpeg " + ffmpeg_.detail + ffmpegSays());
    }
    std::FILE* check = std::fopen(path.c_str(), "rb");
    if (check == nullptr) return fail("ffmpeg ended without writing the file" + ffmpegSays());
    std::fclose(check);
    return true;
}
