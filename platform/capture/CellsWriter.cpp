#include "platform/capture/CellsWriter.h"

#include <cerrno>
#include <cstring>

namespace {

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
    if (spectrum_ == nullptr) fail(dir + "/spectrum.f32");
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
    if (std::fprintf(states_, "%lld\t%d\t%d\n", static_cast<long long>(frame.index), frame.musicTime, frame.state) <
        0) {
        return fail(dir_ + "/states.tsv");
    }
    return true;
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
