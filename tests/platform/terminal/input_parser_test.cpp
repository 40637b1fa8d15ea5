/*
 * Tests InputParser, which turns raw terminal input bytes into InputEvents. A table of byte
 * strings and the events each must give is checked three ways: parsed in one feed, split at every
 * possible cut, and fed one byte at a time. Further tests cover the lone-Escape timeout (including
 * near the top of the 32-bit tick range), unfinished sequences, and random byte soup, and a last
 * test checks keyForText. Every feed call carries a time in ms and appends events to the caller's
 * vector, and a later expire call flushes an Escape still held by the parser.
 */
#include "platform/terminal/InputParser.h"

#include <gtest/gtest.h>

#include "ports/Platform.h"
#include "tests/support/FrameScripts.h"

namespace {

using K = InputEvent::Kind;

// Key events carry the Key's code from keyCode and a value of 0, so expected events compare field
// for field with the parser's.
InputEvent press(Key key) {
    return {K::KeyPress, keyCode(key), 0};
}
InputEvent repeat(Key key) {
    return {K::KeyRepeat, keyCode(key), 0};
}
InputEvent release(Key key) {
    return {K::KeyRelease, keyCode(key), 0};
}
// A typed character is its byte value as the code; for example, text(13) is what both '\r' and
// '\n' give in the "Enter" case.
InputEvent text(int ch) {
    return {K::Text, ch, 0};
}
const InputEvent kInterrupt{K::Interrupt, 0, 0};
const InputEvent kSuspend{K::Suspend, 0, 0};

// Renders events as "(kind,code,value)" strings with the kind as its number, so a mismatch prints
// both sequences whole and in order instead of a bare vector inequality.
std::string describe(const std::vector<InputEvent>& events) {
    std::string out;
    for (const InputEvent& e : events)
        out += "(" + std::to_string(static_cast<int>(e.kind)) + "," + std::to_string(e.code) + "," +
               std::to_string(e.value) + ")";
    return out;
}

// Feeds everything at time 0, then expires at 1000, so a trailing lone Escape comes out as a
// press, as the "lone Escape after the timeout" case expects.
std::vector<InputEvent> parseAll(const std::string& bytes) {
    InputParser parser;
    std::vector<InputEvent> out;
    parser.feed(bytes.data(), bytes.size(), 0, out);
    parser.expire(1000, out);
    return out;
}

// The name is streamed into failure messages; events lists the expected output in order, and an
// empty list means the bytes must give nothing at all.
struct KeyCase {
    const char* name;
    std::string bytes;
    std::vector<InputEvent> events;
};

// Modifiers never appear in the expected events: Ctrl+Up gives plain Up, and Shift+F5 gives plain
// F5. In the kitty keyboard forms, an event-type suffix of :1, :2 or :3 selects press, repeat or
// release, so "\x1b[27;1:3u" is release(Key::Escape). Terminal replies become their own event
// kinds, with a number and a value in code and value: DECRPM "\x1b[?2026;2$y" gives ModeReport
// with 2026 and 2.
const KeyCase kKeys[] = {
    {"xterm up", "\x1b[A", {press(Key::Up)}},
    {"xterm down", "\x1b[B", {press(Key::Down)}},
    {"xterm right", "\x1b[C", {press(Key::Right)}},
    {"xterm left", "\x1b[D", {press(Key::Left)}},
    {"application-mode arrows",
     "\x1bOA\x1bOB\x1bOC\x1bOD",
     {press(Key::Up), press(Key::Down), press(Key::Right), press(Key::Left)}},
    {"arrow with Ctrl", "\x1b[1;5A", {press(Key::Up)}},
    {"F5", "\x1b[15~", {press(Key::F5)}},
    {"F6", "\x1b[17~", {press(Key::F6)}},
    {"F8", "\x1b[19~", {press(Key::F8)}},
    {"F9", "\x1b[20~", {press(Key::F9)}},
    {"F5 with Shift", "\x1b[15;2~", {press(Key::F5)}},
    {"other function keys are ignored", "\x1b[18~\x1b[21~\x1b[2~\x1b[4~\x1bOQ", {}},
    {"F1 as xterm, VT and rxvt send it", "\x1bOP\x1b[1;2P\x1b[11~", {press(Key::F1), press(Key::F1), press(Key::F1)}},
    {"Page Up and Page Down", "\x1b[5~\x1b[6~", {press(Key::PageUp), press(Key::PageDown)}},
    {"Home in its spellings",
     "\x1b[H\x1bOH\x1b[1~\x1b[7~",
     {press(Key::Home), press(Key::Home), press(Key::Home), press(Key::Home)}},
    {"kitty Page Down release", "\x1b[6;1:3~", {release(Key::PageDown)}},
    {"kitty space and letters as code points", "\x1b[32u\x1b[110;1:3u", {press(Key::Space), release(Key::N)}},
    {"kitty Ctrl+letter is no control", "\x1b[110;5u", {}},
    {"Linux console F5", "\x1b[[E", {press(Key::F5)}},
    {"Linux console F1", "\x1b[[A", {press(Key::F1)}},
    {"Linux console F2-F4 are ignored", "\x1b[[B\x1b[[C\x1b[[D", {}},
    {"lone Escape after the timeout", "\x1b", {press(Key::Escape)}},
    {"two Escapes", "\x1b\x1b", {press(Key::Escape), press(Key::Escape)}},
    {"Escape before a sequence", "\x1b\x1b[A", {press(Key::Escape), press(Key::Up)}},
    {"kitty Escape press", "\x1b[27u", {press(Key::Escape)}},
    {"kitty Escape press, event type given", "\x1b[27;1:1u", {press(Key::Escape)}},
    {"kitty Escape repeat and release", "\x1b[27;1:2u\x1b[27;1:3u", {repeat(Key::Escape), release(Key::Escape)}},
    {"kitty arrow release", "\x1b[1;1:3A", {release(Key::Up)}},
    {"kitty F9 press and release", "\x1b[20;1:1~\x1b[20;1:3~", {press(Key::F9), release(Key::F9)}},
    {"kitty Ctrl+C", "\x1b[99;5u", {kInterrupt}},
    {"kitty Ctrl+C release does nothing more", "\x1b[99;5:3u", {}},
    {"kitty Ctrl+C with Caps Lock", "\x1b[99;69u", {kInterrupt}},
    {"kitty Ctrl+Z", "\x1b[122;5u", {kSuspend}},
    {"kitty letter that is no control is ignored", "\x1b[99u\x1b[97;1:3u", {}},
    {"modifyOtherKeys Ctrl+C", "\x1b[27;5;99~", {kInterrupt}},
    {"Ctrl+C byte", "\x03", {kInterrupt}},
    {"Ctrl+Z byte", "\x1a", {kSuspend}},
    {"typed letters", "yN", {text('y'), text('N')}},
    {"Enter", "\r\n", {text(13), text(13)}},
    {"other control bytes are ignored", "\x01\x7f\x09", {}},
    {"UTF-8 text is ignored", "\xC3\xA9", {}},
    {"Alt+letter is not Escape", "\x1bx", {}},
    {"Alt+UTF-8 is not Escape", "\x1b\xC3\xA9", {}},
    {"Alt+Ctrl+C still interrupts", "\x1b\x03", {kInterrupt}},
    {"kitty flags reply", "\x1b[?1u", {{K::KittyFlags, 1, 0}}},
    {"kitty flags reply, none set", "\x1b[?0u", {{K::KittyFlags, 0, 0}}},
    {"DA1 reply", "\x1b[?62;22;52c", {{K::DeviceAttributes, 0, 0}}},
    {"DECRPM reply", "\x1b[?2026;2$y", {{K::ModeReport, 2026, 2}}},
    {"unknown CSI skipped", "\x1b[200~\x1b[5;7;9Z\x1b[>1;2c\x1b[I\x1b[A", {press(Key::Up)}},
    {"OSC reply skipped (ST)", "\x1b]11;rgb:0000/0000/0000\x1b\\\x1b[B", {press(Key::Down)}},
    {"OSC reply skipped (BEL)", "\x1b]10;rgb:ffff/ffff/ffff\x07y", {text('y')}},
    {"DCS reply skipped", "\x1bP>|xterm(390)\x1b\\\x1b[C", {press(Key::Right)}},
    {"control byte inside a sequence", "\x1b[12\x03\x1b[D", {kInterrupt, press(Key::Left)}},
    {"Escape inside a sequence", "\x1b[1\x1b[15~", {press(Key::F5)}},
};

// Each case is one whole feed; the case name tags any mismatch.
TEST(InputParser, Encodings) {
    for (const KeyCase& k : kKeys) EXPECT_EQ(describe(parseAll(k.bytes)), describe(k.events)) << k.name;
}

// For a case of n bytes, every cut from 1 to n−1 is tried. The second part arrives at time 5, so a
// sequence split anywhere, even right after its Escape, must be carried across the two feed calls
// and still give the same events.
TEST(InputParser, SplitAnywhereGivesTheSameEvents) {
    for (const KeyCase& k : kKeys) {
        for (size_t cut = 1; cut < k.bytes.size(); ++cut) {
            InputParser parser;
            std::vector<InputEvent> out;
            parser.feed(k.bytes.data(), cut, 0, out);
            parser.feed(k.bytes.data() + cut, k.bytes.size() - cut, 5, out);
            parser.expire(1000, out);
            EXPECT_EQ(describe(out), describe(k.events)) << k.name << " cut at " << cut;
        }
    }
}

TEST(InputParser, ByteByByte) {
    std::string all;
    std::vector<InputEvent> expected;
    for (const KeyCase& k : kKeys) {
        // A lone Escape at the end of one case would join the next case's bytes.
        if (!k.bytes.empty() && k.bytes.back() == '\x1b') continue;
        all += k.bytes;
        expected.insert(expected.end(), k.events.begin(), k.events.end());
    }
    InputParser parser;
    std::vector<InputEvent> out;
    // Every byte comes at time 0, so no Escape can time out between bytes; the only difference
    // from one big feed is the one-byte chunks.
    for (char ch : all) parser.feed(&ch, 1, 0, out);
    parser.expire(1000, out);
    EXPECT_EQ(describe(out), describe(expected));
}

// Each case feeds an Escape at time 1000 and expires 1 ms short of the timeout, so nothing may
// come out yet and the parser must still be waiting. The later bytes then arrive laterBytesAt ms
// after the Escape. For example, "too late" arrives exactly kEscapeTimeoutMs after it, so the
// Escape must be given as a press and '[' and 'A' as plain text.
TEST(InputParser, LoneEscapeWaitsForTheTimeout) {
    const struct {
        const char* name;
        uint32_t laterBytesAt;
        std::string later;
        std::vector<InputEvent> events;
    } cases[] = {
        {"nothing follows", 0, "", {press(Key::Escape)}},
        {"the rest of a sequence in time", 10, "[A", {press(Key::Up)}},
        {"just in time", InputParser::kEscapeTimeoutMs - 1, "[B", {press(Key::Down)}},
        {"too late to be a sequence", InputParser::kEscapeTimeoutMs, "[A", {press(Key::Escape), text('['), text('A')}},
        {"a second Escape later", 100, "\x1b", {press(Key::Escape), press(Key::Escape)}},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        InputParser parser;
        std::vector<InputEvent> out;
        parser.feed("\x1b", 1, 1000, out);
        parser.expire(1000 + InputParser::kEscapeTimeoutMs - 1, out);
        if (k.laterBytesAt >= InputParser::kEscapeTimeoutMs || k.later.empty()) {
            EXPECT_TRUE(out.empty());
        }
        // waiting() reports an Escape held while its timeout runs.
        EXPECT_TRUE(parser.waiting());
        if (!k.later.empty()) parser.feed(k.later.data(), k.later.size(), 1000 + k.laterBytesAt, out);
        parser.expire(5000, out);
        EXPECT_EQ(describe(out), describe(k.events));
        // After expire at 5000, nothing is held in any case.
        EXPECT_FALSE(parser.waiting());
    }
}

// The Escape arrives at 0xFFFFFFF0, which is 2^32 − 16, so any timeout above 15 ms puts the
// deadline past the 32-bit wrap. The press must still come only once the full timeout has passed,
// at 0xFFFFFFF0 + kEscapeTimeoutMs in unsigned arithmetic.
TEST(InputParser, TimeoutWorksAcrossTheTickWrap) {
    InputParser parser;
    std::vector<InputEvent> out;
    parser.feed("\x1b", 1, 0xFFFFFFF0u, out);
    parser.expire(0xFFFFFFF0u + 10, out);
    EXPECT_TRUE(out.empty());
    parser.expire(0xFFFFFFF0u + InputParser::kEscapeTimeoutMs, out);
    EXPECT_EQ(describe(out), describe({press(Key::Escape)}));
}

TEST(InputParser, UnfinishedSequencesAreDroppedNotKept) {
    InputParser parser;
    std::vector<InputEvent> out;
    // A sequence cut off after its parameters gives no event when it expires, and it does not
    // leave the parser waiting.
    parser.feed("\x1b[15", 4, 0, out);
    parser.expire(100, out);
    EXPECT_TRUE(out.empty());
    EXPECT_FALSE(parser.waiting());
    // A sequence that never ends does not grow without bound, and input recovers after it.
    const std::string digits(40, '1');
    parser.feed("\x1b[", 2, 200, out);
    for (int i = 0; i < 100; ++i) parser.feed(digits.data(), digits.size(), 200, out);
    parser.expire(300, out);
    parser.feed("\x1b[A", 3, 400, out);
    std::vector<InputEvent> keys;
    // Digits from the endless sequence may surface as text once it is given up, so only the
    // non-text events are compared, and they must be just the Up.
    for (const InputEvent& e : out)
        if (e.kind != K::Text) keys.push_back(e);
    EXPECT_EQ(describe(keys), describe({press(Key::Up)}));
}

// Runs 2000 rounds from a fixed seed, so failures reproduce. Each round makes up to 19 chunks of
// up to 11 pieces, mixing random bytes with fragments of real sequences. Time advances 0–59 ms per
// chunk, with an expire on about one chunk in four.
TEST(InputParser, RandomBytesNeverBreakIt) {
    FrameRandom rnd(1234);
    const std::string pieces[] = {"\x1b", "[",    "O",    "1", ";",    ":",  "?", "$",  "~",  "u",    "A", "E",
                                  "[[",   "\x03", "\x1a", "]", "\x07", "\\", "y", "27", "15", "\xC3", "c", "P"};
    for (int round = 0; round < 2000; ++round) {
        InputParser parser;
        std::vector<InputEvent> out;
        // A random start time also puts some rounds near the 32-bit wrap.
        uint32_t now = rnd.next();
        const int chunks = static_cast<int>(rnd.next() % 20);
        for (int c = 0; c < chunks; ++c) {
            std::string bytes;
            const int n = static_cast<int>(rnd.next() % 12);
            for (int i = 0; i < n; ++i) {
                if (rnd.next() % 3 == 0)
                    bytes += static_cast<char>(rnd.next());
                else
                    bytes += pieces[rnd.next() % (sizeof pieces / sizeof pieces[0])];
            }
            parser.feed(bytes.data(), bytes.size(), now, out);
            now += rnd.next() % 60;
            if (rnd.next() % 4 == 0) parser.expire(now, out);
        }
        for (const InputEvent& e : out) {
            // Any key event from the soup must be one of the keys the table above can produce; the
            // code is streamed on failure.
            if (e.kind == K::KeyPress || e.kind == K::KeyRepeat || e.kind == K::KeyRelease) {
                const Key k = static_cast<Key>(e.code);
                EXPECT_TRUE(k == Key::Escape || k == Key::Up || k == Key::Down || k == Key::Left || k == Key::Right ||
                            k == Key::F5 || k == Key::F6 || k == Key::F8 || k == Key::F9 || k == Key::F1 || k == Key::Home ||
                            k == Key::PageUp || k == Key::PageDown || k == Key::Space || k == Key::N || k == Key::P)
                    << e.code;
            }
        }
        // Whatever came before, after a pause a clean key is read as that key.
        out.clear();
        parser.expire(now + InputParser::kEscapeTimeoutMs, out);
        out.clear();
        // Fed well after the flush, a complete F8 sequence must give exactly one F8 press,
        // whatever state the soup left behind.
        parser.feed("\x1b[19~", 5, now + 1000, out);
        ASSERT_EQ(describe(out), describe({press(Key::F8)})) << "round " << round;
    }
}

}  // namespace

struct TextKeyCase {
    int code;
    Key key;
};

// Letters map to the same key in either case, and '=' maps to Plus as '+' does; any other
// character, including Enter's 13, gives Key::None.
TEST(TextKeys, TypedCharactersGiveTheViewersKeys) {
    const TextKeyCase cases[] = {
        {' ', Key::Space}, {'n', Key::N},     {'N', Key::N},     {'p', Key::P},      {'P', Key::P},
        {'h', Key::H},     {'m', Key::M},     {'q', Key::Q},     {'Q', Key::Q},      {'+', Key::Plus},
        {'=', Key::Plus},  {'-', Key::Minus}, {',', Key::Comma}, {'.', Key::Period}, {'y', Key::None},
        {'c', Key::None}, {'1', Key::None}, {13, Key::None}, {'<', Key::None}, {'_', Key::None},
    };
    for (const auto& c : cases) EXPECT_EQ(keyForText(c.code), c.key) << "'" << static_cast<char>(c.code) << "'";
}
