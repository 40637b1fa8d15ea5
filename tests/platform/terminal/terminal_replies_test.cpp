// What the start-up answers say about pixels and colours, from real terminals' replies.
#include "platform/terminal/fit/TerminalReplies.h"

#include <gtest/gtest.h>

namespace {

// One terminal's reply bytes, with the three findings they must yield.
struct ReplyCase {
    const char* name;
    const char* bytes;
    bool kitty;
    bool sixel;
    bool trueColour;
};

// The cases cover silence, bare device attributes, replies mixed with typed keys, and a reply cut
// off mid-sequence. They also cover a DA1 parameter of 14, where the digit 4 is only part of a
// number and must not count.
const ReplyCase kReplies[] = {
    {"silence", "", false, false, false},
    {"a plain DA1", "\x1b[?1;2c", false, false, false},
    {"xterm -ti vt340: sixel in DA1, no XTGETTCAP",
     "\x1bP0+r524742\x1b\\\x1bP1$r0;38:2::1:2:3m\x1b\\\x1b[?63;1;2;4;6;9;15;16;22;28c", false, true, true},
    {"kitty: graphics OK, RGB capability", "\x1b_Gi=31;OK\x1b\\\x1bP1+r524742=382F382F38\x1b\\\x1b[?62;c", true, false,
     true},
    {"a kitty-like terminal that refuses the query image", "\x1b_Gi=31;ENOTSUPPORTED:no\x1b\\\x1b[?62;c", false, false,
     false},
    {"256 colours: the SGR comes back reduced", "\x1bP1$r0;38;5;16m\x1b\\\x1b[?1;2c", false, false, false},
    {"keys before the replies do not hide them", "ab\x1b[A\x1b[?1;4c", false, true, false},
    {"a 4 that is part of a bigger number is no sixel", "\x1b[?64;14c", false, false, false},
    {"a reply cut off is ignored", "\x1b_Gi=31;OK", false, false, false},
};

TEST(TerminalReplies, ReadsWhatTheTerminalHas) {
    for (const ReplyCase& k : kReplies) {
        SCOPED_TRACE(k.name);
        TerminalReplies replies;
        const std::string bytes = k.bytes;
        // Fed in two parts, as replies arrive in pieces.
        replies.feed(bytes.data(), bytes.size() / 2);
        replies.feed(bytes.data() + bytes.size() / 2, bytes.size() - bytes.size() / 2);
        const TerminalFindings f = replies.findings();
        EXPECT_EQ(f.kittyGraphics, k.kitty);
        EXPECT_EQ(f.sixel, k.sixel);
        EXPECT_EQ(f.trueColour, k.trueColour);
    }
}

// protocolOf returns Kitty whenever kittyGraphics is set, Sixel when only sixel is set, and None
// with neither.
TEST(TerminalReplies, KittyIsPreferredToSixel) {
    TerminalFindings both;
    both.kittyGraphics = true;
    both.sixel = true;
    EXPECT_EQ(protocolOf(both), PixelProtocol::Kitty);
    TerminalFindings sixel;
    sixel.sixel = true;
    EXPECT_EQ(protocolOf(sixel), PixelProtocol::Sixel);
    EXPECT_EQ(protocolOf(TerminalFindings{}), PixelProtocol::None);
}

// Under Auto, a COLORTERM of "truecolor" or "24BIT" gives true colour whatever its letter case.
// Otherwise the findings decide, falling back to 256 colours. Any mode asked for explicitly is
// returned unchanged, even against COLORTERM and the findings.
TEST(TerminalReplies, ColoursChosenByAutoAndKeptOtherwise) {
    TerminalFindings rgb;
    rgb.trueColour = true;
    const struct {
        ColourMode asked;
        const char* colourTerm;
        TerminalFindings findings;
        ColourMode want;
    } cases[] = {
        {ColourMode::Auto, "truecolor", {}, ColourMode::TrueColour},
        {ColourMode::Auto, "24BIT", {}, ColourMode::TrueColour},
        {ColourMode::Auto, "", rgb, ColourMode::TrueColour},
        {ColourMode::Auto, "yes", {}, ColourMode::Ansi256},
        {ColourMode::Auto, "", {}, ColourMode::Ansi256},
        {ColourMode::Ansi16, "truecolor", rgb, ColourMode::Ansi16},
        {ColourMode::Vga, "truecolor", {}, ColourMode::Vga},
    };
    for (const auto& k : cases) EXPECT_EQ(chooseColours(k.asked, k.colourTerm, k.findings), k.want) << k.colourTerm;
}

TEST(TerminalReplies, QuestionsLeaveTheGraphicsQueryOutWhenAsked) {
    // The graphics query appears only when questions() is passed true.
    EXPECT_NE(TerminalReplies::questions(true).find("\x1b_G"), std::string::npos);
    EXPECT_EQ(TerminalReplies::questions(false).find("\x1b_G"), std::string::npos);
    // Whatever is asked, the pen is reset after the colour question.
    const std::string q = TerminalReplies::questions(false);
    EXPECT_EQ(q.substr(q.size() - 4), "\x1b[0m");
}

// The sixel limit comes from a "?2;status;width;height S" reply. A status other than 0, or a reply
// cut off, leaves both limits at 0. The column comes from a cursor report "row;col R" wherever it
// falls among other input.
TEST(TerminalReplies, SixelLimitAndCursorColumnAreRead) {
    struct Case {
        const char* bytes;
        int maxWidth;
        int maxHeight;
        int column;
    };
    const Case cases[] = {
        {"\x1b[?2;0;1000;1000S\x1b[?63;4c", 1000, 1000, 0},
        // Status 3 (failure) gives no limit; a cursor report between keys is found.
        {"\x1b[?2;3;0S\x1b[A\x1b[1;40Rq", 0, 0, 40},
        {"\x1b[1;80R\x1b[?2;0;4096;4096S", 4096, 4096, 80},
        // Cut off: nothing.
        {"\x1b[?2;0;1000;10", 0, 0, 0},
    };
    for (const Case& k : cases) {
        TerminalReplies replies;
        replies.feed(k.bytes, std::string(k.bytes).size());
        EXPECT_EQ(replies.findings().sixelMaxWidth, k.maxWidth) << k.bytes;
        EXPECT_EQ(replies.findings().sixelMaxHeight, k.maxHeight) << k.bytes;
        EXPECT_EQ(replies.cursorColumn(), k.column) << k.bytes;
    }
}

// The junk alone fills kMaxBytes, so the DA1 reply that follows is not kept and cannot report
// sixel.
TEST(TerminalReplies, KeepsNoMoreThanItsLimit) {
    TerminalReplies replies;
    const std::string junk(TerminalReplies::kMaxBytes, 'x');
    replies.feed(junk.data(), junk.size());
    replies.feed("\x1b[?1;4c", 7);
    EXPECT_FALSE(replies.findings().sixel);
}

}  // namespace
