#include "CastFile.h"

#include <cmath>
#include <cstdlib>

namespace {

void putUtf8(std::string& out, uint32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

// Reads a JSON string starting at the quote at pos; pos ends after the closing quote.
bool readString(const std::string& line, size_t& pos, std::string& out) {
    if (pos >= line.size() || line[pos] != '"') return false;
    ++pos;
    while (pos < line.size()) {
        const char ch = line[pos++];
        if (ch == '"') return true;
        // JSON requires control characters to be escaped, so a raw one fails the line.
        if (static_cast<unsigned char>(ch) < 0x20) return false;
        if (ch != '\\') {
            out += ch;
            continue;
        }
        if (pos >= line.size()) return false;
        const char e = line[pos++];
        switch (e) {
            case '"':
                out += '"';
                break;
            case '\\':
                out += '\\';
                break;
            case '/':
                out += '/';
                break;
            case 'b':
                out += '\b';
                break;
            case 'f':
                out += '\f';
                break;
            case 'n':
                out += '\n';
                break;
            case 'r':
                out += '\r';
                break;
            case 't':
                out += '\t';
                break;
            case 'u': {
                if (pos + 4 > line.size()) return false;
                const uint32_t cp = static_cast<uint32_t>(std::strtoul(line.substr(pos, 4).c_str(), nullptr, 16));
                pos += 4;
                putUtf8(out, cp);
                break;
            }
            default:
                return false;
        }
    }
    // The line ended before the closing quote.
    return false;
}

void skipSpace(const std::string& line, size_t& pos) {
    while (pos < line.size() && line[pos] == ' ') ++pos;
}

bool expect(const std::string& line, size_t& pos, char ch) {
    skipSpace(line, pos);
    if (pos >= line.size() || line[pos] != ch) return false;
    ++pos;
    skipSpace(line, pos);
    return true;
}

bool readEvent(const std::string& line, CastEvent& event) {
    size_t pos = 0;
    if (!expect(line, pos, '[')) return false;
    char* end = nullptr;
    // strtod reads the time; if it consumed nothing, the line does not start with a number. For
    // example, 1.0206 seconds gives llround(1020.6) = 1021 ms.
    const double seconds = std::strtod(line.c_str() + pos, &end);
    if (end == line.c_str() + pos) return false;
    pos = static_cast<size_t>(end - line.c_str());
    event.ms = static_cast<int64_t>(std::llround(seconds * 1000.0));
    if (!expect(line, pos, ',') || !readString(line, pos, event.code)) return false;
    if (!expect(line, pos, ',') || !readString(line, pos, event.data)) return false;
    // After the closing bracket nothing may remain, not even a space.
    return expect(line, pos, ']') && pos == line.size();
}

}  // namespace

// A final newline ends the loop without an empty event, since start then equals the size. An empty
// text gives no header and succeeds. A blank line in the middle is not an event and fails.
bool readCast(const std::string& text, CastFile& cast, std::string& error) {
    size_t start = 0;
    int lineNumber = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        const std::string line = text.substr(start, end - start);
        start = end + 1;
        ++lineNumber;
        if (lineNumber == 1) {
            cast.header = line;
            continue;
        }
        CastEvent event;
        if (!readEvent(line, event)) {
            error = "line " + std::to_string(lineNumber) + " is not an event: " + line.substr(0, 80);
            return false;
        }
        cast.events.push_back(event);
    }
    return true;
}
