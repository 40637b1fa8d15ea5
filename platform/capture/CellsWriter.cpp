#include "platform/capture/CellsWriter.h"

#include <bit>
#include <cerrno>
#include <climits>
#include <cstring>

#include "cells/Decimal.h"

namespace {

// Each file is written in big blocks: a frame's 8000 cell bytes would otherwise be a system call
// of its own.
constexpr size_t kFileBuffer = 1 << 20;

void putLe16(unsigned char* out, uint16_t v) {
    out[0] = static_cast<unsigned char>(v & 0xFF);
    out[1] = static_cast<unsigned char>(v >> 8);
}

void putLe32(unsigned char* out, uint32_t v) {
    for (int i = 0; i < 4; ++i) out[i] = static_cast<unsigned char>((v >> (8 * i)) & 0xFF);
}

}  // namespace

CellsWriter::CellsWriter(const std::string& dir) : dir_(dir) {
    cells_ = std::fopen((dir + "/frames.cells").c_str(), "wb");
    if (cells_ == nullptr) {
        fail(dir + "/frames.cells");
        return;
    }
    states_ = std::fopen((dir + "/states.tsv").c_str(), "wb");
    if (states_ == nullptr) {
        fail(dir + "/states.tsv");
        return;
    }
    spectrum_ = std::fopen((dir + "/spectrum.f32").c_str(), "wb");
    if (spectrum_ == nullptr) {
        fail(dir + "/spectrum.f32");
        return;
    }
    for (std::FILE* f : {cells_, states_, spectrum_}) std::setvbuf(f, nullptr, _IOFBF, kFileBuffer);
}

CellsWriter::~CellsWriter() {
    finish();
}

bool CellsWriter::fail(const std::string& what) {
    if (error_.empty()) error_ = what + ": " + std::strerror(errno);
    return false;
}

bool CellsWriter::write(const RecordedFrame& frame) {
    if (!ok()) return false;
    // On a little-endian machine the cells and floats in memory are already the files' bytes.
    if constexpr (std::endian::native == std::endian::little) {
        if (std::fwrite(frame.cells, 2 * 4000, 1, cells_) != 1) return fail(dir_ + "/frames.cells");
        if (std::fwrite(frame.spectrum, 4 * 512, 1, spectrum_) != 1) return fail(dir_ + "/spectrum.f32");
    } else {
        unsigned char cellBytes[2 * 4000];
        for (int i = 0; i < 4000; ++i) putLe16(cellBytes + 2 * i, frame.cells[i]);
        if (std::fwrite(cellBytes, sizeof(cellBytes), 1, cells_) != 1) return fail(dir_ + "/frames.cells");
        unsigned char specBytes[4 * 512];
        for (int i = 0; i < 512; ++i) {
            uint32_t bits = 0;
            std::memcpy(&bits, &frame.spectrum[i], 4);
            putLe32(specBytes + 4 * i, bits);
        }
        if (std::fwrite(specBytes, sizeof(specBytes), 1, spectrum_) != 1) return fail(dir_ + "/spectrum.f32");
    }
    if (!writeStateLine(frame)) return fail(dir_ + "/states.tsv");
    return true;
}

bool CellsWriter::writeStateLine(const RecordedFrame& frame) {
    // Digits by hand for the usual non-negative numbers: a formatted print a frame costs more
    // than the frame's cells.
    if (frame.index < 0 || frame.index > INT_MAX || frame.musicTime < 0 || frame.state < 0) {
        return std::fprintf(states_, "%lld\t%d\t%d\n", static_cast<long long>(frame.index), frame.musicTime,
                            frame.state) >= 0;
    }
    char line[3 * kMaxDigits + 3];
    int n = writeDecimal(static_cast<int>(frame.index), line);
    line[n++] = '\t';
    n += writeDecimal(frame.musicTime, line + n);
    line[n++] = '\t';
    n += writeDecimal(frame.state, line + n);
    line[n++] = '\n';
    return std::fwrite(line, static_cast<size_t>(n), 1, states_) == 1;
}

bool CellsWriter::finish() {
    bool closedOk = true;
    for (std::FILE** f : {&cells_, &states_, &spectrum_}) {
        if (*f != nullptr) {
            if (std::fclose(*f) != 0) closedOk = false;
            *f = nullptr;
        }
    }
    if (!closedOk && error_.empty()) error_ = dir_ + ": could not finish writing: " + std::strerror(errno);
    return ok();
}
