/*
 * Builds XBin stills: an 11-byte header (signature, 80x50 size, font height 8, flags), 48 palette
 * bytes, the font's glyphs at 8 bytes each, then two bytes per cell. encodeXbin builds a whole
 * file each call; XbinWriter builds the header, palette and font once and overwrites only the cell
 * area before writing each frame. With 256 glyphs that is 11 + 48 + 2048 + 8000 = 10,107 bytes.
 */
#include "platform/capture/XbinWriter.h"

#include "cells/VgaPalette.h"
#include "platform/capture/FramePaths.h"

namespace {

constexpr int kColumns = 80;
constexpr int kRows = 50;
constexpr int kFontHeight = 8;
constexpr uint8_t kHasPalette = 0x01;
constexpr uint8_t kHasFont = 0x02;
// Attribute bit 7 selects a bright background rather than blinking.
constexpr uint8_t kNonBlink = 0x08;

// Little-endian: 80 becomes 0x50, 0x00.
void putLe16(std::vector<uint8_t>& out, int v) {
    out.push_back(static_cast<uint8_t>(v & 0xFF));
    out.push_back(static_cast<uint8_t>((v >> 8) & 0xFF));
}

std::vector<uint8_t> header(const VgaFont& font) {
    std::vector<uint8_t> out = {'X', 'B', 'I', 'N', 0x1A};
    putLe16(out, kColumns);
    putLe16(out, kRows);
    out.push_back(kFontHeight);
    out.push_back(kHasPalette | kHasFont | kNonBlink);
    for (int c = 0; c < 16; ++c) {
        // The VGA DAC takes 6 bits a channel: 0xAA is 42, 0x55 is 21, 0xFF is 63.
        const Rgb rgb = vgaRgb(c);
        out.push_back(static_cast<uint8_t>(rgb.r >> 2));
        out.push_back(static_cast<uint8_t>(rgb.g >> 2));
        out.push_back(static_cast<uint8_t>(rgb.b >> 2));
    }
    for (const auto& glyph : font.glyphs) out.insert(out.end(), glyph, glyph + kFontHeight);
    return out;
}

// Each cell's low byte (the character) comes first, then its high byte (the attribute).
void putCells(const uint16_t* cells, uint8_t* out) {
    for (int i = 0; i < kColumns * kRows; ++i) {
        out[2 * i] = static_cast<uint8_t>(cells[i] & 0xFF);
        out[2 * i + 1] = static_cast<uint8_t>(cells[i] >> 8);
    }
}

}  // namespace

std::vector<uint8_t> encodeXbin(const uint16_t* cells, const VgaFont& font) {
    std::vector<uint8_t> out = header(font);
    const size_t at = out.size();
    out.resize(at + 2 * kColumns * kRows);
    putCells(cells, out.data() + at);
    return out;
}

// cellsAt_ is the header's length, so the cell area sits directly after the font.
XbinWriter::XbinWriter(const std::string& dir, const VgaFont& font) : dir_(dir), file_(header(font)) {
    cellsAt_ = file_.size();
    file_.resize(cellsAt_ + 2 * kColumns * kRows);
}

// Only the cells change; the rest of file_ is reused as built.
bool XbinWriter::write(const RecordedFrame& frame) {
    if (!error_.empty()) return false;
    putCells(frame.cells, file_.data() + cellsAt_);
    return writeWholeFile(framePath(dir_, frame.index, "xb"), file_.data(), file_.size(), error_);
}
