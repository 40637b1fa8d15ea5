/*
 * greeting builds the server's first offers. feed runs the client's bytes through the parser into
 * events_ and hands each event in order to onEvent, which appends answers to reply and updates the
 * public fields; Data events go to onKeys. Replies from all events of one call pile up in the same
 * string. refused_ keeps one bit per option number, shared by WILL and DO, so each option is
 * refused at most once whichever way it is asked.
 */
#include "platform/serve/TelnetSession.h"

using namespace telnet;

namespace {

constexpr size_t kMaxTypeLength = 40;
// Interrupt Process, what a client sends for Ctrl+C in its own command mode.
constexpr uint8_t kInterruptProcess = 244;

}  // namespace

void TelnetSession::send(std::string& reply, uint8_t verb, uint8_t option) {
    // For example WILL ECHO is the bytes 255 251 1.
    reply += static_cast<char>(kIac);
    reply += static_cast<char>(verb);
    reply += static_cast<char>(option);
}

std::string TelnetSession::greeting() {
    std::string out;
    send(out, kWill, kBinary);
    send(out, kWill, kEcho);
    send(out, kWill, kSuppressGoAhead);
    send(out, kDo, kSuppressGoAhead);
    send(out, kDo, kWindowSize);
    send(out, kDo, kTerminalType);
    return out;
}

void TelnetSession::feed(const uint8_t* data, size_t size, std::string& reply) {
    // Cleared each call so only this call's events are dispatched; the vector keeps its capacity.
    events_.clear();
    parser_.feed(data, size, events_);
    for (const TelnetEvent& event : events_) onEvent(event, reply);
}

void TelnetSession::onEvent(const TelnetEvent& event, std::string& reply) {
    const uint8_t option = event.option;
    switch (event.kind) {
        case TelnetEvent::Kind::Data:
            onKeys(event.bytes);
            break;
        case TelnetEvent::Kind::Command:
            if (option == kInterruptProcess) quit = true;
            break;
        case TelnetEvent::Kind::Will:
            // Our DO already asked for these: this is the client agreeing.
            if (option == kTerminalType && !typeAsked_) {
                typeAsked_ = true;
                reply +=
                    std::string{static_cast<char>(kIac),  static_cast<char>(kSb),  static_cast<char>(kTerminalType),
                                static_cast<char>(kSend), static_cast<char>(kIac), static_cast<char>(kSe)};
            } else if (option != kTerminalType && option != kWindowSize && option != kSuppressGoAhead &&
                       !refused_[option]) {
                // WILL NAWS and WILL SGA agree with our DO and get no answer; any other option but
                // TTYPE gets DONT once.
                refused_[option] = true;
                send(reply, kDont, option);
            }
            break;
        case TelnetEvent::Kind::Do:
            // Only the options greeting offered with WILL are accepted; any other DO gets WONT
            // once.
            if (option != kBinary && option != kEcho && option != kSuppressGoAhead && !refused_[option]) {
                refused_[option] = true;
                send(reply, kWont, option);
            }
            break;
        case TelnetEvent::Kind::Wont:
            // A refusal needs no answer: the client keeps the option off, and so do we.
            if (option == kWindowSize) sizeRefused_ = true;
            if (option == kTerminalType) typeRefused_ = true;
            break;
        case TelnetEvent::Kind::Dont:
            break;
        case TelnetEvent::Kind::Subnegotiation:
            // NAWS carries width then height as big-endian 16-bit numbers: 0 120 0 40 gives
            // 120x40, and 1 244 (500 columns) is cut to 400; other lengths are ignored.
            if (option == kWindowSize && event.bytes.size() == 4) {
                const auto byte = [&](int i) { return static_cast<uint8_t>(event.bytes[static_cast<size_t>(i)]); };
                const int c = byte(0) << 8 | byte(1);
                const int r = byte(2) << 8 | byte(3);
                // 0 means the client does not know that side.
                const int newCols = c == 0 ? cols : (c > kMaxCols ? kMaxCols : c);
                const int newRows = r == 0 ? rows : (r > kMaxRows ? kMaxRows : r);
                if (newCols != cols || newRows != rows) changed = true;
                cols = newCols;
                rows = newRows;
                // Set even when both sides were 0, so settled can still be reached.
                sizeTold = true;
            } else if (option == kTerminalType && !event.bytes.empty() && static_cast<uint8_t>(event.bytes[0]) == kIs) {
                std::string name;
                // Only printable ASCII without space is kept, lowered, up to 40 characters:
                // "XTERM-256Color" becomes "xterm-256color"; a name with nothing printable comes
                // out empty.
                for (size_t i = 1; i < event.bytes.size() && name.size() < kMaxTypeLength; ++i) {
                    const char ch = event.bytes[i];
                    if (ch > 0x20 && ch < 0x7F) name += static_cast<char>(ch >= 'A' && ch <= 'Z' ? ch - 'A' + 'a' : ch);
                }
                if (name != terminalType) changed = true;
                terminalType = name;
            }
            break;
    }
}

void TelnetSession::onKeys(const std::string& bytes) {
    for (size_t i = 0; i < bytes.size(); ++i) {
        const char ch = bytes[i];
        if (ch == 'q' || ch == 'Q' || ch == 3) {
            quit = true;
        } else if (ch == 'h' || ch == 'H') {
            ++hudToggles;
        } else if (ch == 0x1b) {
            // Esc alone leaves; Esc with more in the same read is a key's sequence (an arrow,
            // F1), skipped to its final byte.
            if (i + 1 == bytes.size()) {
                quit = true;
                break;
            }
            // For ESC [ A, j stops on 'A', the first byte in 0x40..0x7E, and the loop's ++i steps
            // past it; after any other byte, as in Alt+x, ESC and that byte are both skipped.
            size_t j = i + 1;
            if (bytes[j] == '[' || bytes[j] == 'O') {
                ++j;
                while (j < bytes.size() && !(bytes[j] >= 0x40 && bytes[j] <= 0x7E)) ++j;
            }
            i = j;
        }
    }
}
