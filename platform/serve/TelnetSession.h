// One viewer's side of the telnet conversation: what the server offers first (it echoes and
// suppresses go-ahead, so the client sends single keys without echoing them; it asks for the
// window size and the terminal type), the answers to whatever the client asks, and what the
// viewer's bytes mean: the window size, the terminal's name and the keys q, Esc (leave) and h
// (display line). Pure: bytes in, reply bytes and state out.
// Limits: a window size is taken within 1..kMaxCols x 1..kMaxRows (larger is cut to that, 0
// keeps the size before); a terminal name keeps at most 40 printable characters, lower-cased.
// Each option is refused at most once, so a client repeating itself gets no stream of replies.
#pragma once

#include <bitset>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/serve/TelnetParser.h"

class TelnetSession {
public:
    static constexpr int kMaxCols = 400;
    static constexpr int kMaxRows = 200;

    // WILL BINARY (the frames are UTF-8), WILL ECHO, WILL SGA, DO SGA, DO NAWS, DO TTYPE.
    static std::string greeting();

    // Reads the client's bytes, appending what the server answers to reply.
    void feed(const uint8_t* data, size_t size, std::string& reply);

    // 80x24 until the client tells its size.
    int cols = 80;
    int rows = 24;
    bool sizeTold = false;
    // Empty until the client names its terminal.
    std::string terminalType;
    // True once the size and the name are known or the client said it will not tell them: the
    // moment to draw the first frame.
    bool settled() const { return (sizeTold || sizeRefused_) && (!terminalType.empty() || typeRefused_); }
    // Set when the size or the name changed; the reader clears it.
    bool changed = false;
    // q, Esc, Ctrl+C or the client's interrupt: the viewer leaves.
    bool quit = false;
    // Presses of h since the reader last cleared it.
    int hudToggles = 0;
    const TelnetParser& parser() const { return parser_; }

private:
    void onEvent(const TelnetEvent& event, std::string& reply);
    void onKeys(const std::string& bytes);
    static void send(std::string& reply, uint8_t verb, uint8_t option);

    TelnetParser parser_;
    std::vector<TelnetEvent> events_;
    std::bitset<256> refused_;
    bool typeAsked_ = false;
    bool sizeRefused_ = false;
    bool typeRefused_ = false;
};
