#include "platform/terminal/fit/TerminalReplies.h"

#include <cctype>

namespace {

constexpr char kEsc = 0x1B;
// The graphics query's image id: the reply names it.
constexpr const char* kGraphicsQuery = "\x1b_Gi=31,s=1,v=1,a=q,t=d,f=24;AAAA\x1b\\";
// XTGETTCAP "RGB" (hex 524742).
constexpr const char* kCapabilityQuery = "\x1bP+q524742\x1b\\";
// Sets a 24-bit foreground no 256-colour terminal keeps as it is, asks for the SGR, resets.
constexpr const char* kSgrQuery = "\x1b[38;2;1;2;3m\x1bP$qm\x1b\\\x1b[0m";

// The bodies of the string replies (DCS or APC) introduced by ESC and intro, ended by ST or BEL.
template <typename Fn>
void eachString(const std::string& s, char intro, Fn fn) {
    size_t pos = 0;
    while ((pos = s.find(kEsc, pos)) != std::string::npos) {
        if (pos + 1 >= s.size()) return;
        if (s[pos + 1] != intro) {
            ++pos;
            continue;
        }
        size_t end = pos + 2;
        while (end < s.size() && s[end] != kEsc && s[end] != 0x07) ++end;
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
    q += kSgrQuery;
    return q;
}

void TerminalReplies::feed(const char* data, size_t size) {
    if (bytes_.size() + size > kMaxBytes) size = kMaxBytes - bytes_.size();
    bytes_.append(data, size);
}

TerminalFindings TerminalReplies::findings() const {
    TerminalFindings f;
    eachString(bytes_, '_', [&](const std::string& body) {
        if (body.rfind("Gi=31", 0) == 0) {
            f.answered = true;
            if (body.find(";OK") != std::string::npos) f.kittyGraphics = true;
        }
    });
    eachString(bytes_, 'P', [&](const std::string& body) {
        if (body.rfind("1+r", 0) == 0) {
            f.answered = true;
            f.trueColour = true;
        } else if (body.rfind("1$r", 0) == 0) {
            f.answered = true;
            if (body.find("2:1:2:3") != std::string::npos || body.find("2;1;2;3") != std::string::npos ||
                body.find("2::1:2:3") != std::string::npos)
                f.trueColour = true;
        }
    });
    // DA1: ESC [ ? p1 ; p2 ; ... c
    size_t pos = 0;
    while ((pos = bytes_.find("\x1b[?", pos)) != std::string::npos) {
        size_t end = pos + 3;
        while (end < bytes_.size() && (std::isdigit(static_cast<unsigned char>(bytes_[end])) || bytes_[end] == ';'))
            ++end;
        if (end < bytes_.size() && bytes_[end] == 'c') {
            const std::string list = ";" + bytes_.substr(pos + 3, end - pos - 3) + ";";
            if (list.find(";4;") != std::string::npos) f.sixel = true;
        }
        pos = end;
    }
    return f;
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
