/*
 * Writes the cells recording as three parallel files from two swapping blocks. write() appends
 * each frame's cell bytes, spectrum bytes and a text state line to filling_. When filling_ holds
 * kBlockFrames frames, handOver() swaps it with handed_ under lock_, and writeLoop on the writer
 * thread writes handed_ out. blockWaiting_ is the handshake between the threads: handOver sets it
 * and the writer clears it, while closing_ tells the loop to end. Without a writer thread,
 * handOver writes the block itself. finish() hands over the last partial block, stops the thread
 * and closes the files.
 */
#include "platform/capture/CellsWriter.h"

#include <bit>
#include <cerrno>
#include <climits>
#include <cstring>

#include "base/Decimal.h"

namespace {

// 4000 cells of two bytes each, and 512 float32 spectrum bins of four bytes each.
constexpr size_t kCellBytes = 2 * 4000;
constexpr size_t kSpectrumBytes = 4 * 512;

// Fixed little-endian byte order, so the files come out the same on any host.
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
    // Each failed open returns at once: no writer thread starts, error_ is set so write() refuses
    // every frame, and finish() closes any file already opened.
    if (cells_ == nullptr) {
        failOpen(dir + "/frames.cells");
        return;
    }
    states_ = std::fopen((dir + "/states.tsv").c_str(), "wb");
    if (states_ == nullptr) {
        failOpen(dir + "/states.tsv");
        return;
    }
    spectrum_ = std::fopen((dir + "/spectrum.f32").c_str(), "wb");
    if (spectrum_ == nullptr) {
        failOpen(dir + "/spectrum.f32");
        return;
    }
    // Both blocks get the capacity of a full block up front, since they swap; appends then never
    // reallocate in the middle of the show.
    for (Block* b : {&filling_, &handed_}) {
        b->cells.reserve(kBlockFrames * kCellBytes);
        b->spectrum.reserve(kBlockFrames * kSpectrumBytes);
    }
    // The thread starts last, after the files and blocks it uses are ready.
    if (kWriterThread) writer_ = std::thread(&CellsWriter::writeLoop, this);
}

CellsWriter::~CellsWriter() {
    finish();
}

bool CellsWriter::failOpen(const std::string& what) {
    error_ = what + ": " + std::strerror(errno);
    return false;
}

bool CellsWriter::ok() {
    std::lock_guard<std::mutex> hold(lock_);
    return error_.empty();
}

std::string CellsWriter::error() const {
    std::lock_guard<std::mutex> hold(lock_);
    return error_;
}

bool CellsWriter::write(const RecordedFrame& frame) {
    // finished_ makes frames that arrive after finish() fail instead of landing in a block that no
    // one will write.
    if (finished_ || !ok()) return false;
    Block& b = filling_;
    // On a little-endian machine the cells and floats in memory are already the files' bytes,
    // appended as they are (a resize would clear them first, only to overwrite them).
    if constexpr (std::endian::native == std::endian::little) {
        // This relies on frame.cells holding 4000 uint16 and frame.spectrum holding 512 floats
        // laid out contiguously.
        const auto* cellBytes = reinterpret_cast<const unsigned char*>(frame.cells);
        const auto* binBytes = reinterpret_cast<const unsigned char*>(frame.spectrum);
        b.cells.insert(b.cells.end(), cellBytes, cellBytes + kCellBytes);
        b.spectrum.insert(b.spectrum.end(), binBytes, binBytes + kSpectrumBytes);
    } else {
        const size_t cellAt = b.cells.size();
        const size_t spectrumAt = b.spectrum.size();
        b.cells.resize(cellAt + kCellBytes);
        b.spectrum.resize(spectrumAt + kSpectrumBytes);
        for (int i = 0; i < 4000; ++i) putLe16(b.cells.data() + cellAt + 2 * i, frame.cells[i]);
        for (int i = 0; i < 512; ++i) {
            uint32_t bits = 0;
            // memcpy takes the float's bit pattern without breaking aliasing rules.
            std::memcpy(&bits, &frame.spectrum[i], 4);
            putLe32(b.spectrum.data() + spectrumAt + 4 * i, bits);
        }
    }
    appendStateLine(frame, b.states);
    // On the 64th frame the block is handed over, which can block here while the writer is still
    // busy with the previous block.
    if (++b.frames == kBlockFrames) handOver();
    // ok() lets an error that the writer thread set on an earlier block show up at this call.
    return ok();
}

void CellsWriter::appendStateLine(const RecordedFrame& frame, std::string& states) {
    // Digits by hand for the usual non-negative numbers: a formatted print a frame costs more
    // than the frame's cells.
    if (frame.index < 0 || frame.index > INT_MAX || frame.musicTime < 0 || frame.state < 0) {
        char text[64];
        const int n = std::snprintf(text, sizeof text, "%lld\t%d\t%d\n", static_cast<long long>(frame.index),
                                    frame.musicTime, frame.state);
        states.append(text, static_cast<size_t>(n));
        return;
    }
    // The buffer fits three numbers of at most kMaxDigits each plus two tabs and a line feed.
    char line[3 * kMaxDigits + 3];
    // For example, frame 12, music 240 and state 3 give "12\t240\t3\n", so n ends at 9.
    int n = writeDecimal(static_cast<int>(frame.index), line);
    line[n++] = '\t';
    n += writeDecimal(frame.musicTime, line + n);
    line[n++] = '\t';
    n += writeDecimal(frame.state, line + n);
    line[n++] = '\n';
    states.append(line, static_cast<size_t>(n));
}

void CellsWriter::handOver() {
    if (!kWriterThread) {
        // After an error the block is dropped, but it is still cleared so that later frames do not
        // overflow it.
        if (ok()) writeBlock(filling_);
        clearBlock(filling_);
        return;
    }
    std::unique_lock<std::mutex> hold(lock_);
    // This is the only place the show waits on the files: the writer has not yet taken the
    // previous block.
    changed_.wait(hold, [&] { return !blockWaiting_; });
    // The swap exchanges buffers, so handed_ gets the full block and filling_ gets the old buffer
    // with its capacity, which clearBlock then empties.
    std::swap(filling_, handed_);
    blockWaiting_ = true;
    changed_.notify_all();
    clearBlock(filling_);
}

void CellsWriter::clearBlock(Block& block) {
    block.cells.clear();
    block.spectrum.clear();
    block.states.clear();
    block.frames = 0;
}

void CellsWriter::writeLoop() {
    std::unique_lock<std::mutex> hold(lock_);
    for (;;) {
        // A waiting block is written before closing_ is honoured, so the final block that finish()
        // hands over is not lost.
        changed_.wait(hold, [&] { return blockWaiting_ || closing_; });
        if (!blockWaiting_) return;
        const bool failed = !error_.empty();
        // The lock is released during file I/O so that ok() and error() on the show thread do not
        // stall. put also takes lock_ on failure and would deadlock if it were still held.
        hold.unlock();
        // After a failure the rest is dropped: the recording is thrown away.
        if (!failed) writeBlock(handed_);
        hold.lock();
        blockWaiting_ = false;
        changed_.notify_all();
    }
}

bool CellsWriter::writeBlock(const Block& block) {
    const auto put = [&](const void* data, size_t size, std::FILE* f, const char* name) {
        // Empty data is skipped because fwrite with a size of 0 returns 0, which would read as a
        // failure.
        if (size == 0 || std::fwrite(data, size, 1, f) == 1) return true;
        const std::string why = dir_ + "/" + name + ": " + std::strerror(errno);
        std::lock_guard<std::mutex> hold(lock_);
        if (error_.empty()) error_ = why;
        return false;
    };
    // The && chain stops at the first failing file, so the rest of that block is not written.
    return put(block.cells.data(), block.cells.size(), cells_, "frames.cells") &&
           put(block.spectrum.data(), block.spectrum.size(), spectrum_, "spectrum.f32") &&
           put(block.states.data(), block.states.size(), states_, "states.tsv");
}

bool CellsWriter::finish() {
    // A second call, such as the one from the destructor, only reports the result.
    if (finished_) return ok();
    finished_ = true;
    if (!kWriterThread && filling_.frames > 0) handOver();
    if (writer_.joinable()) {
        // The partial block is handed over before closing_ is set, so the writer writes it and
        // only then exits.
        if (filling_.frames > 0) handOver();
        {
            std::lock_guard<std::mutex> hold(lock_);
            closing_ = true;
        }
        changed_.notify_all();
        writer_.join();
    }
    bool closedOk = true;
    // All three files are closed even if one fails; fclose flushes buffered data, so errors can
    // appear here.
    for (std::FILE** f : {&cells_, &states_, &spectrum_}) {
        if (*f != nullptr) {
            if (std::fclose(*f) != 0) closedOk = false;
            *f = nullptr;
        }
    }
    std::lock_guard<std::mutex> hold(lock_);
    // A close failure is only recorded when no earlier error was kept.
    if (!closedOk && error_.empty()) error_ = dir_ + ": could not finish writing: " + std::strerror(errno);
    return error_.empty();
}
