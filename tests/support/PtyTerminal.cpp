/*
 * Runs a pseudo-terminal whose master side is read by a thread. The thread gathers bytes into
 * incoming_, and takeIncoming feeds them to the model and written_, stopping at drain markers. The
 * thread then answers any new queries the model has recorded by writing to the master side. mutex_
 * guards the model, both buffers and the counters. inspect and written first call drain, so they
 * see all output written before the call.
 */
#include "tests/support/PtyTerminal.h"

#include <poll.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>

// The window size is set when the pty opens, so a program asking for it sees cols by rows. The
// reader starts last, once both descriptors and the model exist.
PtyTerminal::PtyTerminal(int cols, int rows, Answers answers) : answers_(answers), model_(cols, rows) {
    winsize ws{};
    ws.ws_col = static_cast<unsigned short>(cols);
    ws.ws_row = static_cast<unsigned short>(rows);
    openpty(&master_, &slave_, nullptr, nullptr, &ws);
    reader_ = std::thread([this] { readLoop(); });
}

// The reader checks stop_ after each poll, which waits at most 20 ms. The descriptors close only
// after the join, so the thread never reads a closed descriptor.
PtyTerminal::~PtyTerminal() {
    stop_ = true;
    reader_.join();
    close(slave_);
    close(master_);
}

// Bytes written to the master side arrive as input on the slave side. The result is not checked
// and a short write is not retried.
void PtyTerminal::type(const std::string& bytes) {
    const ssize_t n = write(master_, bytes.data(), bytes.size());
    (void)n;
}

// Done under the lock so the reader never feeds a model that is being replaced. queriesAnswered_
// goes back to 0 because the new model's query list starts empty.
void PtyTerminal::resize(int cols, int rows) {
    std::lock_guard<std::mutex> lock(mutex_);
    winsize ws{};
    ws.ws_col = static_cast<unsigned short>(cols);
    ws.ws_row = static_cast<unsigned short>(rows);
    ioctl(master_, TIOCSWINSZ, &ws);
    model_ = TerminalModel(cols, rows);
    queriesAnswered_ = 0;
}

// drain runs before the lock is taken: it polls under the same lock and needs the reader to make
// progress.
void PtyTerminal::inspect(const std::function<void(const TerminalModel&)>& f) {
    drain();
    std::lock_guard<std::mutex> lock(mutex_);
    f(model_);
}

std::string PtyTerminal::written() {
    drain();
    std::lock_guard<std::mutex> lock(mutex_);
    return written_;
}

namespace {
// An APC string (ESC _ ... ESC \); the length leaves out the array's terminating zero.
constexpr char kMarker[] = "\x1b_drain\x1b\\";
constexpr size_t kMarkerLength = sizeof kMarker - 1;
}  // namespace

// The marker goes out on the slave side, the same way as the program's output, so it reaches the
// reader after that output. Waits about 5000 ms at most, then returns without saying so.
void PtyTerminal::drain() {
    const int id = ++markersWritten_;
    const ssize_t n = write(slave_, kMarker, kMarkerLength);
    (void)n;
    for (int i = 0; i < 5000; ++i) {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            if (markersSeen_ >= id) return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

// Called with mutex_ held. The marker itself never reaches the model or written_.
void PtyTerminal::takeIncoming() {
    for (;;) {
        const size_t at = incoming_.find(kMarker);
        if (at == std::string::npos) break;
        model_.feed(incoming_.substr(0, at));
        written_ += incoming_.substr(0, at);
        incoming_.erase(0, at + kMarkerLength);
        ++markersSeen_;
    }
    // Keep back a tail that may be the start of a marker cut in two.
    size_t keep = 0;
    // If incoming_ is "ab\x1b_dr", the last four bytes match the start of the marker, so keep is 4
    // and only "ab" is fed. A whole marker is never held back because the loop above already
    // removed it.
    for (size_t k = 1; k < kMarkerLength && k <= incoming_.size(); ++k)
        if (incoming_.compare(incoming_.size() - k, k, kMarker, k) == 0) keep = k;
    const size_t take = incoming_.size() - keep;
    model_.feed(incoming_.substr(0, take));
    written_ += incoming_.substr(0, take);
    incoming_.erase(0, take);
}

void PtyTerminal::readLoop() {
    char buffer[65536];
    while (!stop_) {
        pollfd p{master_, POLLIN, 0};
        // A timeout or error just loops again, so stop_ is checked at least every 20 ms.
        if (poll(&p, 1, 20) <= 0) continue;
        std::string replies;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            const ssize_t n = read(master_, buffer, sizeof buffer);
            // continue leaves the inner block, so the lock is released first.
            if (n <= 0) continue;
            incoming_.append(buffer, static_cast<size_t>(n));
            takeIncoming();
            // Each recorded query is answered once, in order. "?2026$p" always gets a reply,
            // reporting the mode as set (2) or reset (0). Queries not listed here get no reply.
            for (; queriesAnswered_ < model_.queries.size(); ++queriesAnswered_) {
                const std::string& q = model_.queries[queriesAnswered_];
                if (q == "?u" && answers_.kittyKeyboard) replies += "\x1b[?0u";
                if (q == "?2026$p") replies += answers_.synchronizedOutput ? "\x1b[?2026;2$y" : "\x1b[?2026;0$y";
                if (q == "c" && answers_.deviceAttributes) replies += "\x1b[?62;22c";
            }
        }
        // Sent after the lock is released so the thread does not hold the lock while writing.
        if (!replies.empty()) type(replies);
    }
}
