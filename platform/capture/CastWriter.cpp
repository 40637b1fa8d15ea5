/*
 * Writes the cast capture as one header line, then one JSON array line per event. The constructor
 * opens the file and writes the header. Each write() encodes the frame's cells through a
 * FrameEncoder into bytes_, dates the event from the frame index relative to the first written
 * frame, and puts a marker line ahead of the output line when the scene state changed. The first
 * error is kept in error_, and every later write() returns false. finish() closes the file once;
 * the destructor also runs it.
 */
#include "platform/capture/CastWriter.h"

#include <cerrno>
#include <cstring>

#include "cells/VgaPalette.h"
#include "platform/capture/JsonText.h"

namespace {

// What the terminal presenter sets up before its first frame: no line wrap, no cursor.
constexpr char kSetUp[] = "\x1b[?7l\x1b[?25l";

// Gives "#rrggbb" for a VGA palette entry, two lowercase hex digits per channel; for example, a
// channel of 170 becomes "aa".
std::string hexColour(int vga) {
    static const char kHex[] = "0123456789abcdef";
    const Rgb rgb = vgaRgb(vga);
    std::string out = "#";
    for (const uint8_t v : {rgb.r, rgb.g, rgb.b}) {
        out += kHex[v >> 4];
        out += kHex[v & 15];
    }
    return out;
}

// Seconds with three decimals from whole milliseconds, so the text never depends on rounding.
void appendSeconds(std::string& out, int64_t ms) {
    char text[32];
    // The %03lld pads the milliseconds, so 1234 ms gives "1.234" and 20 ms gives "0.020".
    std::snprintf(text, sizeof text, "%lld.%03lld", static_cast<long long>(ms / 1000),
                  static_cast<long long>(ms % 1000));
    out += text;
}

}  // namespace

std::string CastWriter::headerLine() {
    std::string palette;
    // Each of the 16 ANSI slots is coloured with the palette entry that vgaToAnsi maps its index
    // to, with colons between the slots.
    for (int ansi = 0; ansi < 16; ++ansi) {
        if (ansi > 0) palette += ':';
        palette += hexColour(vgaToAnsi(ansi));
    }
    return "{\"version\": 2, \"width\": 80, \"height\": 50, \"title\": \"Salspura\", \"env\": {\"TERM\": "
           "\"xterm-256color\"}, \"theme\": {\"fg\": \"" +
           hexColour(7) + "\", \"bg\": \"" + hexColour(0) + "\", \"palette\": \"" + palette + "\"}}";
}

CastWriter::CastWriter(const std::string& dir, StateLabel label) : path_(dir + "/show.cast"), label_(std::move(label)) {
    // Ansi16 output matches the 16-colour palette that the header declares.
    encoder_ = std::make_unique<FrameEncoder>(ColourDepth::Ansi16, CellLayout::Full);
    // A recording is replayed, not raced: a half-drawn frame is never seen.
    encoder_->synchronizedOutput = false;
    // "wb" truncates any show.cast already in dir.
    file_ = std::fopen(path_.c_str(), "wb");
    if (file_ == nullptr) {
        fail(std::strerror(errno));
        return;
    }
    const std::string header = headerLine() + "\n";
    // A failed header write leaves file_ open with error_ set, so write() refuses every frame
    // while finish() still closes the file.
    if (std::fwrite(header.data(), 1, header.size(), file_) != header.size()) fail(std::strerror(errno));
}

CastWriter::~CastWriter() {
    finish();
}

bool CastWriter::fail(const std::string& why) {
    // Only the first failure is recorded; a later one, such as a failing close, does not replace
    // it.
    if (error_.empty()) error_ = path_ + ": " + why;
    return false;
}

bool CastWriter::write(const RecordedFrame& frame) {
    if (!error_.empty() || file_ == nullptr) return false;
    bytes_.clear();
    // firstFrame_ stays -1 until something is written. The first frame also carries the set-up
    // sequence, so its bytes_ are never empty.
    if (firstFrame_ < 0) {
        firstFrame_ = frame.index;
        bytes_ = kSetUp;
    }
    encoder_->encode(frame.cells, bytes_);
    line_.clear();
    // Each frame counts 20 ms (50 a second). For example, with a first frame of 100, frame 175 is
    // at 1500 ms, written as "1.500".
    const int64_t ms = (frame.index - firstFrame_) * 20;
    // The marker shares the output's timestamp and comes first, so a player meets the label before
    // that frame's drawing.
    if (frame.stateChanged) {
        line_ += '[';
        appendSeconds(line_, ms);
        line_ += ", \"m\", ";
        appendJsonString(line_, label_ ? label_(frame.state) : "state " + std::to_string(frame.state));
        line_ += "]\n";
    }
    // A frame with no changes can encode to nothing; it then gets no output event, and nothing is
    // written if its state did not change either.
    if (!bytes_.empty()) {
        line_ += '[';
        appendSeconds(line_, ms);
        line_ += ", \"o\", ";
        appendJsonString(line_, bytes_);
        line_ += "]\n";
    }
    if (!line_.empty() && std::fwrite(line_.data(), 1, line_.size(), file_) != line_.size()) {
        return fail(std::strerror(errno));
    }
    return true;
}

bool CastWriter::finish() {
    if (file_ != nullptr) {
        // fclose flushes the buffered lines, so a write error can first show up here.
        if (std::fclose(file_) != 0) fail(std::string("could not finish writing: ") + std::strerror(errno));
        file_ = nullptr;
    }
    return error_.empty();
}
