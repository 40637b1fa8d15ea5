/*
 * Turns terminal input bytes into InputEvents. feed appends to pending_ and lets parseOne take one
 * key or sequence at a time. parseOne returns 0 when the bytes so far could still grow into a
 * longer sequence, and those bytes wait for the next feed. A lone ESC counts as the Escape key
 * only once kEscapeTimeoutMs pass with nothing after it, which expire checks. CSI sequences go
 * through interpretCsi to keys, kitty flags, device attributes and mode reports.
 */
#include "platform/terminal/InputParser.h"

#include "ports/Platform.h"

namespace {

constexpr char kEsc = 0x1B;

// The numbers of a CSI parameter string: fields split by ';', each into sub-fields by ':'.
// A missing number reads as -1.
struct CsiParams {
    static constexpr int kFields = 4;
    static constexpr int kSubs = 3;
    // Field f splits on ';', sub-field s on ':': "1;5:3" gives [0][0]=1, [1][0]=5, [1][1]=3, the
    // rest -1; digits past the fourth field or third sub are skipped.
    int value[kFields][kSubs];

    explicit CsiParams(const std::string& text) {
        for (auto& field : value)
            for (int& v : field) v = -1;
        int f = 0;
        int s = 0;
        for (char ch : text) {
            if (ch == ';') {
                ++f;
                s = 0;
            } else if (ch == ':') {
                ++s;
            } else if (ch >= '0' && ch <= '9' && f < kFields && s < kSubs) {
                int& v = value[f][s];
                // Big numbers are not ones the terminal sends; keep them from overflowing.
                if (v < 1000000) v = (v < 0 ? 0 : v * 10) + (ch - '0');
            }
        }
    }
    int get(int field, int sub, int fallback) const {
        const int v = value[field][sub];
        return v < 0 ? fallback : v;
    }
};

InputEvent::Kind eventKind(int eventType) {
    if (eventType == 2) return InputEvent::Kind::KeyRepeat;
    if (eventType == 3) return InputEvent::Kind::KeyRelease;
    return InputEvent::Kind::KeyPress;
}

Key functionKey(int number) {
    switch (number) {
        case 1:
        case 7:
            return Key::Home;
        case 5:
            return Key::PageUp;
        case 6:
            return Key::PageDown;
        case 11:
            return Key::F1;
        case 15:
            return Key::F5;
        case 17:
            return Key::F6;
        case 19:
            return Key::F8;
        case 20:
            return Key::F9;
        default:
            return Key::None;
    }
}

Key arrowKey(char final) {
    switch (final) {
        case 'A':
            return Key::Up;
        case 'B':
            return Key::Down;
        case 'C':
            return Key::Right;
        case 'D':
            return Key::Left;
        case 'H':
            return Key::Home;
        case 'P':
            return Key::F1;
        default:
            return Key::None;
    }
}

// A key given as a Unicode code point with kitty/xterm modifiers (1 + shift 1, alt 2, ctrl 4...).
void codePointKey(int code, int modifiers, int eventType, std::vector<InputEvent>& out) {
    const InputEvent::Kind kind = eventKind(eventType);
    // Modifiers are 1 plus a bit mask, so Ctrl alone arrives as 5 and (5-1)&4 is set; an absent
    // field reads as 1, no bits.
    const bool ctrl = ((modifiers - 1) & 4) != 0;
    // Escape passes with any modifiers and kind; Ctrl+C and Ctrl+Z act only on a press, and other
    // Ctrl combinations are dropped.
    if (code == 27) {
        out.push_back({kind, keyCode(Key::Escape), 0});
    } else if (ctrl && kind == InputEvent::Kind::KeyPress && (code == 'c' || code == 'C')) {
        out.push_back({InputEvent::Kind::Interrupt, 0, 0});
    } else if (ctrl && kind == InputEvent::Kind::KeyPress && (code == 'z' || code == 'Z')) {
        out.push_back({InputEvent::Kind::Suspend, 0, 0});
    } else if (!ctrl) {
        if (const Key key = keyForText(code); key != Key::None) out.push_back({kind, keyCode(key), 0});
    }
}

void interpretCsi(const std::string& params, const std::string& intermediates, char final,
                  std::vector<InputEvent>& out) {
    char marker = 0;
    std::string rest = params;
    // A leading '<', '=', '>' or '?' is a private marker, taken off before the numbers are read.
    if (!rest.empty() && rest[0] >= '<' && rest[0] <= '?') {
        marker = rest[0];
        rest.erase(0, 1);
    }
    const CsiParams p(rest);
    if (marker == '?') {
        if (final == 'u' && intermediates.empty()) out.push_back({InputEvent::Kind::KittyFlags, p.get(0, 0, 0), 0});
        if (final == 'c' && intermediates.empty()) out.push_back({InputEvent::Kind::DeviceAttributes, 0, 0});
        if (final == 'y' && intermediates == "$")
            out.push_back({InputEvent::Kind::ModeReport, p.get(0, 0, 0), p.get(1, 0, 0)});
        return;
    }
    if (marker != 0 || !intermediates.empty()) return;
    if (final == '~') {
        const int number = p.get(0, 0, 0);
        if (number == 27) {
            // xterm's modifyOtherKeys: CSI 27 ; modifiers ; code ~
            codePointKey(p.get(2, 0, 0), p.get(1, 0, 1), 1, out);
            return;
        }
        if (const Key key = functionKey(number); key != Key::None)
            out.push_back({eventKind(p.get(1, 1, 1)), keyCode(key), 0});
        return;
    }
    if (const Key key = arrowKey(final); key != Key::None) {
        out.push_back({eventKind(p.get(1, 1, 1)), keyCode(key), 0});
        return;
    }
    if (final == 'u') codePointKey(p.get(0, 0, 0), p.get(1, 0, 1), p.get(1, 1, 1), out);
}

}  // namespace

Key keyForText(int code) {
    // Lower case folds to upper, so 'q' and 'Q' both give Key::Q.
    if (code >= 'a' && code <= 'z') code -= 'a' - 'A';
    switch (code) {
        case ' ':
            return Key::Space;
        case 'F':
            return Key::F;
        case 'H':
            return Key::H;
        case 'M':
            return Key::M;
        case 'N':
            return Key::N;
        case 'P':
            return Key::P;
        case 'Q':
            return Key::Q;
        // '=' is '+' without Shift on most layouts.
        case '+':
        case '=':
            return Key::Plus;
        case '-':
            return Key::Minus;
        case ',':
            return Key::Comma;
        case '.':
            return Key::Period;
        case '/':
        case '?':
            return Key::Slash;
        default:
            return Key::None;
    }
}

void InputParser::feed(const char* data, size_t size, uint32_t nowMs, std::vector<InputEvent>& out) {
    // Bytes left from an earlier call that waited past the timeout are flushed before the new
    // bytes can join them; the unsigned subtraction stays right across nowMs wrapping.
    if (!pending_.empty() && nowMs - pendingSince_ >= kEscapeTimeoutMs) expire(nowMs, out);
    if (pending_.empty()) pendingSince_ = nowMs;
    pending_.append(data, size);
    size_t pos = 0;
    while (pos < pending_.size()) {
        const size_t n = parseOne(pending_.data() + pos, pending_.size() - pos, out);
        if (n == 0) break;
        pos += n;
    }
    if (pos > 0) {
        pending_.erase(0, pos);
        // The timeout counts from the last byte consumed, not from the first one buffered.
        pendingSince_ = nowMs;
    }
    // A sequence that never ends, such as a string with no terminator, is thrown away once it
    // outgrows kMaxSequence.
    if (pending_.size() > kMaxSequence) pending_.clear();
}

void InputParser::expire(uint32_t nowMs, std::vector<InputEvent>& out) {
    if (pending_.empty() || nowMs - pendingSince_ < kEscapeTimeoutMs) return;
    // Only a lone ESC becomes a key; a longer unfinished sequence is dropped with no event.
    if (pending_.size() == 1 && pending_[0] == kEsc) out.push_back({InputEvent::Kind::KeyPress, keyCode(Key::Escape), 0});
    pending_.clear();
}

size_t InputParser::parseOne(const char* s, size_t n, std::vector<InputEvent>& out) {
    const unsigned char b = static_cast<unsigned char>(s[0]);
    // Outside escapes each byte stands alone; Tab, DEL and every byte from 0x80, UTF-8 included,
    // are consumed with no event.
    if (b != kEsc) {
        if (b == 0x03)
            out.push_back({InputEvent::Kind::Interrupt, 0, 0});
        else if (b == 0x1A)
            out.push_back({InputEvent::Kind::Suspend, 0, 0});
        else if (b == '\r' || b == '\n')
            out.push_back({InputEvent::Kind::Text, 13, 0});
        else if (b >= 0x20 && b < 0x7F)
            out.push_back({InputEvent::Kind::Text, b, 0});
        return 1;
    }
    // A lone ESC waits in pending_ until more bytes come or expire turns it into Escape.
    if (n < 2) return 0;
    const unsigned char b1 = static_cast<unsigned char>(s[1]);
    if (b1 == '[') {
        if (n < 3) return 0;
        if (s[2] == '[') {
            // The Linux console's F1-F5: ESC [ [ A .. ESC [ [ E
            if (n < 4) return 0;
            if (s[3] == 'A') out.push_back({InputEvent::Kind::KeyPress, keyCode(Key::F1), 0});
            if (s[3] == 'E') out.push_back({InputEvent::Kind::KeyPress, keyCode(Key::F5), 0});
            return 4;
        }
        size_t i = 2;
        while (i < n && s[i] >= 0x30 && s[i] <= 0x3F) ++i;
        const size_t paramEnd = i;
        while (i < n && s[i] >= 0x20 && s[i] <= 0x2F) ++i;
        if (i >= n) return 0;
        // ESC [ 1 then byte 3: three bytes go with no event, then byte 3 is an Interrupt.
        const unsigned char final = static_cast<unsigned char>(s[i]);
        // A control byte or ESC inside breaks the sequence off; it is parsed on its own next.
        if (final < 0x40 || final > 0x7E) return i;
        interpretCsi(std::string(s + 2, paramEnd - 2), std::string(s + paramEnd, i - paramEnd),
                     static_cast<char>(final), out);
        return i + 1;
    }
    if (b1 == 'O') {
        size_t i = 2;
        while (i < n && s[i] >= '0' && s[i] <= '9') ++i;
        if (i >= n) return 0;
        const unsigned char final = static_cast<unsigned char>(s[i]);
        if (final < 0x40 || final > 0x7E) return i;
        if (const Key key = arrowKey(static_cast<char>(final)); key != Key::None)
            out.push_back({InputEvent::Kind::KeyPress, keyCode(key), 0});
        return i + 1;
    }
    if (b1 == ']' || b1 == 'P' || b1 == '_' || b1 == '^' || b1 == 'X') {
        // A string reply (OSC, DCS, APC, PM, SOS): skipped up to BEL or ST.
        for (size_t i = 2; i < n; ++i) {
            if (s[i] == 0x07) return i + 1;
            if (s[i] == kEsc) {
                if (i + 1 >= n) return 0;
                return s[i + 1] == '\\' ? i + 2 : i;
            }
        }
        return 0;
    }
    if (b1 == kEsc) {
        // The first ESC is Escape; the second is parsed next.
        out.push_back({InputEvent::Kind::KeyPress, keyCode(Key::Escape), 0});
        return 1;
    }
    // ESC before another key is Alt with that key: a printable key is dropped with it; before a
    // control byte or UTF-8 only the ESC goes, so Alt+Ctrl+C still interrupts.
    return b1 >= 0x20 && b1 <= 0x7F ? 2 : 1;
}
