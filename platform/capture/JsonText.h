// JSON string literals for bytes that are UTF-8 text with control characters in it (terminal
// output): quotes and backslashes escaped, every byte below 0x20 and DEL as \u00XX (ESC is
// \u001b), everything else copied, so valid UTF-8 in gives valid JSON out.
#pragma once

#include <string>

// Appends "..." with the escaped bytes.
void appendJsonString(std::string& out, const std::string& bytes);
