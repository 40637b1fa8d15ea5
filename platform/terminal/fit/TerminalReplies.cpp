/*
 * Builds the probe string sent to a terminal, collects its replies, and reads them for what the
 * terminal supports: kitty graphics, sixels and their largest size, true colour, and the cursor
 * column. feed only appends, so findings and cursorColumn reparse the whole buffer on each call.
 * Replies may therefore arrive in any order and in pieces. protocolOf and chooseColours turn the
 * findings into choices, preferring kitty to sixel, and an explicit mode or true-colour colourTerm
 * to what was probed.
 */
#include "platform/terminal/fit/TerminalReplies.h"

#include <cctype>
#include <vector>

namespace {

constexpr char kEsc = 0x1B;
// The graphics query's image id: the reply names it.
constexpr const char* kGraphicsQuery = "\x1b_Gi=31,s=1,v=1,a=q,t=d,f=24;AAAA\x1b\\";
// XTGETTCAP "RGB" (hex 524742).
constexpr const char* kCapabilityQuery = "\x1bP+q524742\x1b\\";
// Sets a 24-bit foreground no 256-colour terminal keeps as it is, asks for the SGR, resets.
constexpr const char* kSgrQuery = "\x1b[38;2;1;2;3m\x1bP$qm\x1b\\\x1b[0m";
// XTSMGRAPHICS: the largest sixel image the terminal takes (CSI ? 2 ; 1 ; 0 S).
constexpr const char* kSixelLimitQuery = "\x1b[?2;1;0S";

// The numbers of each reply ESC [ <marker> n1 ; n2 ... <final> in s, in order.
template <typename Fn>
void eachCsiReply(const std::string& s, const char* marker, char final, Fn fn) {
    // An empty marker matches any ESC [ reply, which is how cursorColumn finds its R reports.
    const std::string intro = std::string("\x1b[") + marker;
    size_t pos = 0;
    while ((pos = s.find(intro, pos)) != std::string::npos) {
        size_t end = pos + intro.size();
        // Starts with one zero so an empty parameter reads as 0; for example ESC [ 12 ; 40 R gives
        // {12, 40}.
        std::vector<int> numbers(1, 0);
        while (end < s.size() && (std::isdigit(static_cast<unsigned char>(s[end])) || s[end] == ';')) {
            if (s[end] == ';')
                numbers.push_back(0);
            else if (numbers.back() < 100000)
                numbers.back() = numbers.back() * 10 + (s[end] - '0');
            ++end;
        }
        if (end < s.size() && s[end] == final) fn(numbers);
        // Resumes after the digits, so the same reply is never matched twice.
        pos = end;
    }
}

// The bodies of the string replies (DCS or APC) introduced by ESC and intro, ended by ST or BEL.
template <typename Fn>
void eachString(const std::string& s, char intro, Fn fn) {
    size_t pos = 0;
    while ((pos = s.find(kEsc, pos)) != std::string::npos) {
        // A lone ESC at the end cannot start a reply yet.
        if (pos + 1 >= s.size()) return;
        if (s[pos + 1] != intro) {
            ++pos;
            continue;
        }
        size_t end = pos + 2;
        while (end < s.size() && s[end] != kEsc && s[end] != 0x07) ++end;
        // An unterminated body is skipped; since the buffer is reparsed, it is read once its ST or
        // BEL has arrived.
        if (end >= s.size()) return;
        fn(s.substr(pos + 2, end - pos - 2));
        pos = end;
    }
}

}  // namespace

std::string TerminalReplies::questions(bool pixelQuery) {
    std::string q;
    if (pixelQuery) q += kGraphicsQuery;
    q += kCapabilityQuery;
    q += kSixelLimitQuery;
    q += kSgrQuery;
    return q;
}

void TerminalReplies::feed(const char* data, size_t size) {
    // Clips the input so bytes_ never grows past kMaxBytes; once full, later bytes are dropped.
    if (bytes_.size() + size > kMaxBytes) size = kMaxBytes - bytes_.size();
    bytes_.append(data, size);
}

TerminalFindings TerminalReplies::findings() const {
    TerminalFindings f;
    eachString(bytes_, '_', [&](const std::string& body) {
        // rfind at position 0 is a prefix test: only the reply to image id 31 counts.
        if (body.rfind("Gi=31", 0) == 0) {
            f.answered = true;
            if (body.find(";OK") != std::string::npos) f.kittyGraphics = true;
        }
    });
    eachString(bytes_, 'P', [&](const std::string& body) {
        // 1+r is a valid XTGETTCAP answer, so the terminal knows the RGB capability.
        if (body.rfind("1+r", 0) == 0) {
            f.answered = true;
            f.trueColour = true;
        } else if (body.rfind("1$r", 0) == 0) {
            f.answered = true;
            // The readback echoes the probe colour 1, 2, 3 only if the terminal kept it exactly;
            // the three forms cover the separators terminals use.
            if (body.find("2:1:2:3") != std::string::npos || body.find("2;1;2;3") != std::string::npos ||
                body.find("2::1:2:3") != std::string::npos)
                f.trueColour = true;
        }
    });
    // XTSMGRAPHICS: ESC [ ? 2 ; 0 ; width ; height S (status 0: success).
    eachCsiReply(bytes_, "?", 'S', [&](const std::vector<int>& n) {
        if (n.size() == 4 && n[0] == 2 && n[1] == 0 && n[2] > 0 && n[3] > 0) {
            f.sixelMaxWidth = n[2];
            f.sixelMaxHeight = n[3];
        }
    });
    // DA1: ESC [ ? p1 ; p2 ; ... c
    size_t pos = 0;
    while ((pos = bytes_.find("\x1b[?", pos)) != std::string::npos) {
        size_t end = pos + 3;
        while (end < bytes_.size() && (std::isdigit(static_cast<unsigned char>(bytes_[end])) || bytes_[end] == ';'))
            ++end;
        if (end < bytes_.size() && bytes_[end] == 'c') {
            // Semicolons on both ends let ";4;" match attribute 4 first, last or alone, but never
            // 14 or 41.
            const std::string list = ";" + bytes_.substr(pos + 3, end - pos - 3) + ";";
            if (list.find(";4;") != std::string::npos) f.sixel = true;
        }
        pos = end;
    }
    return f;
}

int TerminalReplies::cursorColumn() const {
    int column = 0;
    eachCsiReply(bytes_, "", 'R', [&](const std::vector<int>& n) {
        // Each later report overwrites the earlier one, so the last position wins; 0 means none
        // arrived.
        if (n.size() == 2) column = n[1];
    });
    return column;
}

PixelProtocol protocolOf(const TerminalFindings& findings) {
    if (findings.kittyGraphics) return PixelProtocol::Kitty;
    if (findings.sixel) return PixelProtocol::Sixel;
    return PixelProtocol::None;
}

ColourMode chooseColours(ColourMode asked, const std::string& colourTerm, const TerminalFindings& findings) {
    if (asked != ColourMode::Auto) return asked;
    std::string lower;
    for (char ch : colourTerm) lower += static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    if (lower == "truecolor" || lower == "24bit") return ColourMode::TrueColour;
    if (findings.trueColour) return ColourMode::TrueColour;
    return ColourMode::Ansi256;
}
