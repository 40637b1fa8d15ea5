// "[ADDR:]PORT" as --serve reads it: loopback unless an address is named, IPv6 in brackets or
// bare before the last colon, and a clear error for anything else.
#include <gtest/gtest.h>

#include "platform/serve/ListenAddress.h"
#include "platform/serve/ViewerLook.h"

namespace {

TEST(ListenAddress, ReadsEveryForm) {
    struct Case {
        const char* text;
        const char* host;
        int port;
    };
    for (const Case& c : {Case{"2323", "127.0.0.1", 2323}, Case{"0.0.0.0:23", "0.0.0.0", 23},
                          Case{"[::]:8023", "::", 8023}, Case{"[::1]:8023", "::1", 8023}, Case{":::8023", "::", 8023},
                          Case{"192.168.1.5:65535", "192.168.1.5", 65535}}) {
        ListenAddress a;
        std::string error;
        ASSERT_TRUE(parseListenAddress(c.text, a, error)) << c.text << ": " << error;
        EXPECT_EQ(a.host, c.host) << c.text;
        EXPECT_EQ(a.port, c.port) << c.text;
    }
    // Each of these must fail and leave a message: empty text, port 0 or above 65535, a host name,
    // a missing colon after brackets, an unclosed bracket, a three-part IPv4 address, an empty
    // port, a negative number and one too long for any integer.
    for (const char* bad :
         {"", "0", "65536", "x", "localhost:23", "[::1]23", "[::1", "1.2.3:23", "23:", "-5", "99999999999999999999"}) {
        ListenAddress a;
        std::string error;
        EXPECT_FALSE(parseListenAddress(bad, a, error)) << bad;
        EXPECT_FALSE(error.empty()) << bad;
    }
}

// An empty name, as from a client that tells none, gets 256 colours; names ending in 256color get
// 256, xterm-direct gets full colour, and plain xterm, vt100 and linux get 16.
TEST(ViewerLook, TerminalNamesChooseColours) {
    EXPECT_EQ(depthForTerminal(""), ColourDepth::Ansi256);
    EXPECT_EQ(depthForTerminal("xterm-256color"), ColourDepth::Ansi256);
    EXPECT_EQ(depthForTerminal("tmux-256color"), ColourDepth::Ansi256);
    EXPECT_EQ(depthForTerminal("xterm-direct"), ColourDepth::TrueColour);
    EXPECT_EQ(depthForTerminal("vt100"), ColourDepth::Ansi16);
    EXPECT_EQ(depthForTerminal("xterm"), ColourDepth::Ansi16);
    EXPECT_EQ(depthForTerminal("linux"), ColourDepth::Ansi16);
}

}  // namespace
