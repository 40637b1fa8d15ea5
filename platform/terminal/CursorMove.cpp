/*
 * Builds the ANSI escapes that could move the cursor between two zero-based cells and keeps the
 * shortest: absolute position, a column jump within the row, next or previous line plus a column
 * move, and up or down plus a column move. A negative fromRow means the position is unknown and
 * only the absolute form is used. A negative fromCol rules out only the moves counted from the
 * column. cursorMoveLength gives the cost without writing.
 */
#include "platform/terminal/CursorMove.h"

#include <cstdio>
#include <cstring>

namespace {

struct Candidate {
    char text[40];
    int length = 0;
};

// CSI n X, with n left out when it is 1 (the default of every sequence used here).
int relative(char* out, int n, char final) {
    // n 1 gives ESC [ C, 3 bytes; n 12 gives ESC [ 12 C, 5 bytes.
    if (n == 1) return std::snprintf(out, 8, "\x1b[%c", final);
    return std::snprintf(out, 16, "\x1b[%d%c", n, final);
}

int horizontal(char* out, int fromCol, int toCol) {
    // No bytes when the column already matches, so a pure vertical move adds nothing.
    if (fromCol == toCol) return 0;
    if (toCol > fromCol) return relative(out, toCol - fromCol, 'C');
    return relative(out, fromCol - toCol, 'D');
}

int absoluteColumn(char* out, int toCol) {
    return toCol == 0 ? std::snprintf(out, 8, "\x1b[G") : std::snprintf(out, 16, "\x1b[%dG", toCol + 1);
}

void keepShorter(Candidate& best, const Candidate& c) {
    // Strictly shorter only: on a tie the earlier candidate, the absolute one first, stays.
    if (c.length < best.length) best = c;
}

Candidate bestMove(int fromRow, int fromCol, int toRow, int toCol) {
    Candidate best;
    if (toRow == 0 && toCol == 0)
        best.length = std::snprintf(best.text, sizeof best.text, "\x1b[H");
    else if (toCol == 0)
        best.length = std::snprintf(best.text, sizeof best.text, "\x1b[%dH", toRow + 1);
    else
        best.length = std::snprintf(best.text, sizeof best.text, "\x1b[%d;%dH", toRow + 1, toCol + 1);
    if (fromRow < 0) return best;

    Candidate c;
    if (fromRow == toRow) {
        c.length = absoluteColumn(c.text, toCol);
        keepShorter(best, c);
        if (fromCol >= 0) {
            c.length = horizontal(c.text, fromCol, toCol);
            keepShorter(best, c);
        }
        return best;
    }
    const bool down = toRow > fromRow;
    const int rows = down ? toRow - fromRow : fromRow - toRow;
    // Next/previous line lands in column 0 whatever the column was.
    c.length = relative(c.text, rows, down ? 'E' : 'F');
    // From (5,10) to (6,0) the absolute ESC [ 7 H is 4 bytes but ESC [ E is 3, so next-line wins.
    c.length += horizontal(c.text + c.length, 0, toCol);
    keepShorter(best, c);
    if (fromCol >= 0) {
        c.length = relative(c.text, rows, down ? 'B' : 'A');
        c.length += horizontal(c.text + c.length, fromCol, toCol);
        keepShorter(best, c);
    }
    return best;
}

}  // namespace

void appendCursorMove(std::string& out, int fromRow, int fromCol, int toRow, int toCol) {
    const Candidate best = bestMove(fromRow, fromCol, toRow, toCol);
    out.append(best.text, static_cast<size_t>(best.length));
}

int cursorMoveLength(int fromRow, int fromCol, int toRow, int toCol) {
    return bestMove(fromRow, fromCol, toRow, toCol).length;
}
