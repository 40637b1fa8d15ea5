/*
 * Builds the notice's three lines and writes them centred in both directions, each cut to the
 * column count, wrapped in synchronized-output mode when asked.
 */
#include "platform/terminal/SizeNotice.h"

#include <cstdio>

std::vector<std::string> sizeNoticeLines(int cols, int rows) {
    char size[48];
    std::snprintf(size, sizeof size, "This terminal is %dx%d.", cols, rows);
    return {
        "Salspura needs a terminal of at least",
        "80x25 characters (80x50 for every row).",
        size,
    };
}

void encodeSizeNotice(int cols, int rows, bool synchronizedOutput, std::string& out) {
    if (synchronizedOutput) out += "\x1b[?2026h";
    out += "\x1b[0m\x1b[2J";
    const std::vector<std::string> lines = sizeNoticeLines(cols, rows);
    const int count = static_cast<int>(lines.size());
    // With 10 rows and 3 lines, top is (10-3)/2 = 3, so the lines land on rows 4 to 6. With fewer
    // rows than lines, top is 0 and the loop stops at the last row.
    const int top = rows > count ? (rows - count) / 2 : 0;
    for (int i = 0; i < count && top + i < rows; ++i) {
        std::string text = lines[static_cast<size_t>(i)];
        if (static_cast<int>(text.size()) > cols) text.resize(cols > 0 ? static_cast<size_t>(cols) : 0);
        // With zero or negative columns every line is cut to nothing and skipped, so only the
        // clear is sent.
        if (text.empty()) continue;
        const int left = (cols - static_cast<int>(text.size())) / 2;
        char move[32];
        std::snprintf(move, sizeof move, "\x1b[%d;%dH", top + i + 1, left + 1);
        out += move;
        out += text;
    }
    if (synchronizedOutput) out += "\x1b[?2026l";
}
