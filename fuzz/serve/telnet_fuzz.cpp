// Fuzz target: any bytes, in any chunks, into one viewer's telnet session. It must never crash,
// never hold a subnegotiation past its limit, keep the window size inside its bounds, answer
// at most a bounded number of bytes, and read a clean key after whatever came before once a
// subnegotiation is closed.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/serve/TelnetSession.h"

namespace {

void check(bool ok) {
    if (!ok) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    TelnetSession session;
    std::string reply;
    size_t pos = 0;
    while (pos < size) {
        // Each chunk: one byte for its length (0-63), then the bytes.
        const size_t length = data[pos++] & 63;
        const size_t n = length < size - pos ? length : size - pos;
        session.feed(data + pos, n, reply);
        pos += n;
        check(session.cols >= 1 && session.cols <= TelnetSession::kMaxCols);
        check(session.rows >= 1 && session.rows <= TelnetSession::kMaxRows);
        check(session.terminalType.size() <= 40);
    }
    // Every option refused at most once in each direction, plus one terminal-type question.
    check(reply.size() <= 256 * 3 * 2 + 6);
    // Close whatever is open (a subnegotiation, a command), then a key must read.
    const bool quitBefore = session.quit;
    const int togglesBefore = session.hudToggles;
    const uint8_t tail[] = {255, 240, 255, 241, 'h'};
    session.feed(tail, sizeof tail, reply);
    check(session.hudToggles == togglesBefore + 1 || quitBefore || session.quit);
    return 0;
}
