/*
 * Plays a telnet client against the server over one socket. pump reads with poll, feeds the bytes
 * to the TelnetParser, answers negotiation events through answer, and appends data events to
 * screenBytes while counting frame ends across read boundaries. waitFor drives pump in slices of
 * at most 50 ms until the text shows up. connect must come first, since every read and write goes
 * through fd. resize and answer send the window size as a subnegotiation built by naws.
 */
#include "TelnetViewer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstring>

using namespace telnet;

namespace {

// Marks the end of one frame in the terminal bytes; its length minus one is how much of each data
// event pump carries over in tail_.
const std::string kFrameEnd = "\x1b[?2026l";

int64_t nowMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

std::string command(uint8_t verb, uint8_t option) {
    return std::string{static_cast<char>(kIac), static_cast<char>(verb), static_cast<char>(option)};
}

}  // namespace

TelnetViewer::TelnetViewer(int cols, int rows, std::string terminalType, bool negotiate)
    : cols_(cols), rows_(rows), type_(std::move(terminalType)), negotiate_(negotiate) {}

TelnetViewer::~TelnetViewer() {
    if (fd >= 0) close(fd);
}

bool TelnetViewer::connect(const std::string& host, int port) {
    const bool v6 = host.find(':') != std::string::npos;
    fd = socket(v6 ? AF_INET6 : AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return false;
    if (v6) {
        sockaddr_in6 a{};
        a.sin6_family = AF_INET6;
        a.sin6_port = htons(static_cast<uint16_t>(port));
        inet_pton(AF_INET6, host.c_str(), &a.sin6_addr);
        return ::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
    }
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(static_cast<uint16_t>(port));
    inet_pton(AF_INET, host.c_str(), &a.sin_addr);
    return ::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
}

std::string TelnetViewer::naws() const {
    std::string out = std::string{static_cast<char>(kIac), static_cast<char>(kSb), static_cast<char>(kWindowSize)};
    // Width and height each go as two bytes, high byte first, and a byte equal to 255 is doubled
    // so it is not read as IAC; for example, 80 columns gives 0, 80 and 511 rows gives 1, 255,
    // 255.
    for (int v : {cols_ >> 8, cols_ & 255, rows_ >> 8, rows_ & 255}) {
        out += static_cast<char>(v);
        if (v == 255) out += static_cast<char>(v);
    }
    return out + std::string{static_cast<char>(kIac), static_cast<char>(kSe)};
}

void TelnetViewer::answer(const TelnetEvent& e) {
    if (!negotiate_) return;
    switch (e.kind) {
        case TelnetEvent::Kind::Do:
            if (e.option == kWindowSize) {
                // Agreeing to the window-size option sends the current size straight after it, in
                // the same write.
                send(command(kWill, kWindowSize) + naws());
            } else if (e.option == kTerminalType) {
                // An empty type_ refuses the terminal-type option, so no name is ever offered.
                send(command(type_.empty() ? kWont : kWill, kTerminalType));
            } else {
                // Every other option the server asks for is refused.
                send(command(kWont, e.option));
            }
            break;
        case TelnetEvent::Kind::Will:
            // Anything the server offers to do is accepted.
            send(command(kDo, e.option));
            break;
        case TelnetEvent::Kind::Subnegotiation:
            // Only a SEND request for the terminal type gets a reply, IS followed by type_ as it
            // stands.
            if (e.option == kTerminalType && !e.bytes.empty() && e.bytes[0] == static_cast<char>(kSend))
                send(std::string{static_cast<char>(kIac), static_cast<char>(kSb), static_cast<char>(kTerminalType),
                                 static_cast<char>(kIs)} +
                     type_ + std::string{static_cast<char>(kIac), static_cast<char>(kSe)});
            break;
        default:
            break;
    }
}

void TelnetViewer::pump(int ms) {
    const int64_t end = nowMs() + ms;
    std::vector<TelnetEvent> events;
    char buffer[65536];
    while (!closed) {
        const int64_t left = end - nowMs();
        if (left <= 0) break;
        pollfd p{fd, POLLIN, 0};
        // A poll that times out or fails just loops again, and the deadline check above ends the
        // wait.
        if (poll(&p, 1, static_cast<int>(left)) <= 0) continue;
        const ssize_t n = recv(fd, buffer, sizeof buffer, 0);
        // Zero bytes means the server closed, and an error is treated the same way; closed then
        // stops every later pump and waitFor at once.
        if (n <= 0) {
            closed = true;
            break;
        }
        events.clear();
        parser_.feed(reinterpret_cast<const uint8_t*>(buffer), static_cast<size_t>(n), events);
        for (const TelnetEvent& e : events) {
            if (e.kind != TelnetEvent::Kind::Data) {
                answer(e);
                continue;
            }
            // received counts even when keep is off, so long runs still know how much arrived.
            received += e.bytes.size();
            if (keep) screenBytes += e.bytes;
            // The kept tail of the previous data event is prefixed so that a frame end split
            // across reads is still found. With an 8-byte marker, 7 bytes are kept, too few to
            // hold a whole marker, so none is counted twice.
            std::string scan = tail_ + e.bytes;
            for (size_t at = scan.find(kFrameEnd); at != std::string::npos; at = scan.find(kFrameEnd, at + 1))
                ++frames_;
            tail_ = scan.size() >= kFrameEnd.size() - 1 ? scan.substr(scan.size() - (kFrameEnd.size() - 1)) : scan;
        }
    }
}

bool TelnetViewer::waitFor(const std::string& text, int ms) {
    const int64_t end = nowMs() + ms;
    while (screenBytes.find(text) == std::string::npos) {
        const int64_t left = end - nowMs();
        if (left <= 0 || closed) return screenBytes.find(text) != std::string::npos;
        // Reads in slices of at most 50 ms so the text is checked often; once closed, it takes one
        // last look before returning.
        pump(static_cast<int>(left < 50 ? left : 50));
    }
    return true;
}

void TelnetViewer::send(const std::string& bytes) {
    size_t done = 0;
    while (done < bytes.size()) {
        // MSG_NOSIGNAL keeps a write to a closed socket from raising SIGPIPE in the test process;
        // a failed or zero-byte send ends the write early without any report.
        const ssize_t n = ::send(fd, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
        if (n <= 0) return;
        done += static_cast<size_t>(n);
    }
}

// The new size is stored first so that naws sends it, and it goes out even if the server never
// asked for the window size.
void TelnetViewer::resize(int cols, int rows) {
    cols_ = cols;
    rows_ = rows;
    send(naws());
}
