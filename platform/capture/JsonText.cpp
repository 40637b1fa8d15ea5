/*
 * Appends bytes as a quoted JSON string, escaping byte by byte without decoding UTF-8.
 */
#include "platform/capture/JsonText.h"

void appendJsonString(std::string& out, const std::string& bytes) {
    static const char kHex[] = "0123456789abcdef";
    out += '"';
    for (const char ch : bytes) {
        // Taken as unsigned so that bytes from 0x80 up fall through to the copy branch instead of
        // the control range.
        const auto b = static_cast<unsigned char>(ch);
        if (b == '"' || b == '\\') {
            out += '\\';
            out += ch;
        } else if (b == '\n') {
            out += "\\n";
        } else if (b == '\r') {
            out += "\\r";
        } else if (b == '\t') {
            out += "\\t";
        } else if (b < 0x20 || b == 0x7F) {
            out += "\\u00";
            out += kHex[b >> 4];
            out += kHex[b & 15];
        } else {
            out += ch;
        }
    }
    out += '"';
}
