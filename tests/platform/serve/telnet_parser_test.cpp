// The telnet parser and one viewer's negotiation: commands in any chunking, the limits on
// subnegotiations and malformed sequences, the replies that keep a client from looping, and the
// viewer's size, terminal name and keys.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/serve/TelnetParser.h"
#include "platform/serve/TelnetSession.h"

using namespace telnet;

namespace {

// Builds a byte string from integer values, so telnet constants such as kIac (255) and plain
// letters can be mixed in one list; each value is cast to char, so values above 127 become single
// raw bytes.
std::string bytes(std::initializer_list<int> list) {
    std::string s;
    for (int b : list) s += static_cast<char>(b);
    return s;
}

// Feeds the input to one fresh parser in pieces of at most chunk bytes, so every sequence gets
// split at every point across calls; five bytes in chunks of 2 go in as 2, 2 and 1.
std::vector<TelnetEvent> parse(const std::string& input, size_t chunk) {
    TelnetParser parser;
    std::vector<TelnetEvent> events;
    for (size_t i = 0; i < input.size(); i += chunk) {
        const size_t n = std::min(chunk, input.size() - i);
        parser.feed(reinterpret_cast<const uint8_t*>(input.data() + i), n, events);
    }
    // Data split by chunking is joined again for comparison.
    std::vector<TelnetEvent> joined;
    // Only neighbouring data events merge; a command between keys keeps the data on each side
    // apart, as the "command between keys" case expects.
    for (auto& e : events) {
        if (e.kind == TelnetEvent::Kind::Data && !joined.empty() && joined.back().kind == TelnetEvent::Kind::Data)
            joined.back().bytes += e.bytes;
        else
            joined.push_back(e);
    }
    return joined;
}

// Renders events as name(option:bytes) with printable bytes kept and all others written as a
// backslash and their decimal value, so 255 reads \255, CR reads \13 and 40 reads as '('.
std::string describe(const std::vector<TelnetEvent>& events) {
    std::string out;
    for (const auto& e : events) {
        // The table is indexed by the event kind's integer value, so this order has to follow the
        // kinds' order, data first and cmd last.
        static const char* names[] = {"data", "will", "wont", "do", "dont", "sb", "cmd"};
        out += names[static_cast<int>(e.kind)];
        out += "(" + std::to_string(e.option);
        if (!e.bytes.empty()) {
            out += ":";
            for (unsigned char ch : e.bytes)
                out += ch >= 0x20 && ch < 0x7F ? std::string(1, ch) : "\\" + std::to_string(ch);
        }
        out += ") ";
    }
    return out;
}

TEST(TelnetParser, ReadsEveryKindOfSequenceInAnyChunking) {
    struct Case {
        const char* what;
        std::string input;
        std::string events;
    };
    // 300 payload bytes, more than a subnegotiation may hold; the case expects it to vanish whole
    // while the following 'q' still arrives as a key.
    const std::string longSub = bytes({kIac, kSb, kTerminalType}) + std::string(300, 'x') + bytes({kIac, kSe});
    const std::vector<Case> cases = {
        {"plain keys", "qh", "data(0:qh) "},
        {"escaped 255", bytes({'a', kIac, kIac, 'b'}), "data(0:a\\255b) "},
        {"verbs", bytes({kIac, kWill, 31, kIac, kWont, 1, kIac, kDo, 3, kIac, kDont, 24}),
         "will(31) wont(1) do(3) dont(24) "},
        {"window size with a doubled 255", bytes({kIac, kSb, 31, 0, kIac, kIac, 0, 40, kIac, kSe}),
         "sb(31:\\0\\255\\0() "},
        {"command between keys", bytes({'x', kIac, kNop, 'y'}), "data(0:x) cmd(241) data(0:y) "},
        {"CR NUL is a bare CR", bytes({'\r', 0, 'q'}), "data(0:\\13q) "},
        {"too long a subnegotiation is dropped, what follows is read", longSub + "q", "data(0:q) "},
        {"unknown command byte dropped", bytes({kIac, 7, 'q'}), "data(0:q) "},
        {"SE without SB dropped", bytes({kIac, kSe, 'q'}), "data(0:q) "},
        {"command inside a subnegotiation breaks it off", bytes({kIac, kSb, 24, 0, 'x', kIac, kWill, 31, 'q'}),
         "will(31) data(0:q) "},
        {"IAC right after SB", bytes({kIac, kSb, kIac, kDo, 1}), "do(1) "},
    };
    for (const auto& c : cases) {
        // Chunks of 1, 2 and 3 cut IAC sequences and doubled 255s between feeds; 1000 feeds every
        // input in one call; all four must give the same events.
        for (size_t chunk : {size_t{1}, size_t{2}, size_t{3}, size_t{1000}}) {
            EXPECT_EQ(describe(parse(c.input, chunk)), c.events) << c.what << ", chunks of " << chunk;
        }
    }
}

TEST(TelnetParser, EndlessSubnegotiationHoldsNoMoreThanItsLimit) {
    TelnetParser parser;
    std::vector<TelnetEvent> events;
    const std::string start = bytes({kIac, kSb, kWindowSize});
    parser.feed(reinterpret_cast<const uint8_t*>(start.data()), start.size(), events);
    const std::string junk(1 << 20, 'z');
    // Four feeds of 1<<20 bytes, 4 MiB in all, go into one open subnegotiation; no event may come
    // out while it stays open.
    for (int i = 0; i < 4; ++i) parser.feed(reinterpret_cast<const uint8_t*>(junk.data()), junk.size(), events);
    EXPECT_TRUE(events.empty());
    // Closed at last: dropped, and the next key reads.
    const std::string end = bytes({kIac, kSe, 'h'});
    parser.feed(reinterpret_cast<const uint8_t*>(end.data()), end.size(), events);
    EXPECT_EQ(describe(events), "data(0:h) ");
    // The oversized subnegotiation counts once as dropped, however many bytes it swallowed.
    EXPECT_EQ(parser.dropped(), 1u);
}

std::string feed(TelnetSession& session, const std::string& input) {
    std::string reply;
    // The session appends any negotiation answer to reply, so an empty string means the client got
    // no answer at all.
    session.feed(reinterpret_cast<const uint8_t*>(input.data()), input.size(), reply);
    return reply;
}

TEST(TelnetSession, LearnsSizeAndTypeAndAnswersWithoutLooping) {
    TelnetSession s;
    // Before any window-size report the session assumes 80 columns and 24 rows.
    EXPECT_EQ(s.cols, 80);
    EXPECT_EQ(s.rows, 24);
    // The client agrees to what the greeting asked: only TTYPE needs a question back.
    EXPECT_EQ(feed(s, bytes({kIac, kDo, kEcho, kIac, kDo, kSuppressGoAhead, kIac, kWill, kSuppressGoAhead, kIac, kWill,
                             kWindowSize})),
              "");
    // Only WILL TERMINAL-TYPE draws an answer here: a subnegotiation with SEND, which asks the
    // client for its terminal name.
    EXPECT_EQ(feed(s, bytes({kIac, kWill, kTerminalType})), bytes({kIac, kSb, kTerminalType, kSend, kIac, kSe}));
    // Said again: not asked again.
    EXPECT_EQ(feed(s, bytes({kIac, kWill, kTerminalType})), "");
    // The payload is two 16-bit big-endian values: 0,120 gives 120 columns and 0,40 gives 40 rows.
    feed(s, bytes({kIac, kSb, kWindowSize, 0, 120, 0, 40, kIac, kSe}));
    EXPECT_EQ(s.cols, 120);
    EXPECT_EQ(s.rows, 40);
    EXPECT_TRUE(s.changed);
    // Cleared by hand so the next check shows the terminal name alone sets it again.
    s.changed = false;
    feed(s, bytes({kIac, kSb, kTerminalType, kIs}) + "XTERM-256color" + bytes({kIac, kSe}));
    // The name is stored lower-cased: XTERM-256color becomes xterm-256color.
    EXPECT_EQ(s.terminalType, "xterm-256color");
    EXPECT_TRUE(s.changed);
    // Options we do not have are refused once, never again, and refusals are not answered.
    EXPECT_EQ(feed(s, bytes({kIac, kDo, 34})), bytes({kIac, kWont, 34}));
    // The second DO 34 gets no answer, and WILL 39 is refused with DONT 39.
    EXPECT_EQ(feed(s, bytes({kIac, kDo, 34, kIac, kWill, 39})), bytes({kIac, kDont, 39}));
    EXPECT_EQ(feed(s, bytes({kIac, kWont, 31, kIac, kDont, 1})), "");
}

TEST(TelnetSession, SizesAreBoundedAndZeroKeepsTheOldSide) {
    TelnetSession s;
    // Eight 0xFF bytes are four doubled 255s, so both sides read as 65535 and are clamped to the
    // session's maximum.
    feed(s, bytes({kIac, kSb, kWindowSize, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, kIac, kSe}));
    EXPECT_EQ(s.cols, TelnetSession::kMaxCols);
    EXPECT_EQ(s.rows, TelnetSession::kMaxRows);
    // A width of 0 leaves the 120 columns unchanged, while rows take the new value, 30.
    feed(s, bytes({kIac, kSb, kWindowSize, 0, 0, 0, 30, kIac, kSe}));
    EXPECT_EQ(s.cols, TelnetSession::kMaxCols);
    EXPECT_EQ(s.rows, 30);
    // A short window-size subnegotiation is ignored.
    feed(s, bytes({kIac, kSb, kWindowSize, 0, 10, kIac, kSe}));
    EXPECT_EQ(s.rows, 30);
}

TEST(TelnetSession, KeysLeaveOrToggleTheLineAndArrowsAreIgnored) {
    struct Case {
        std::string input;
        bool quit;
        int toggles;
    };
    // 'h' toggles the line once per press; q, Q, a lone ESC, Ctrl-C (3) and telnet's
    // interrupt-process command (IAC 244) end the viewing; ESC [ A and ESC O P arrive as whole key
    // sequences and change nothing.
    const std::vector<Case> cases = {
        {"h", false, 1},       {"hh", false, 2},  {"q", true, 0},
        {"Q", true, 0},        {"\x1b", true, 0}, {"\x1b[A\x1bOP", false, 0},
        {"abc xyz", false, 0}, {"\x03", true, 0}, {bytes({kIac, 244}), true, 0},
    };
    for (const auto& c : cases) {
        // A fresh session for each case, so quits and toggle counts don't carry over.
        TelnetSession s;
        feed(s, c.input);
        // On failure the input is shown as parsed events, since it holds unprintable bytes.
        EXPECT_EQ(s.quit, c.quit) << describe(parse(c.input, 100));
        EXPECT_EQ(s.hudToggles, c.toggles) << describe(parse(c.input, 100));
    }
}

}  // namespace
