#include "cells/CursorMove.h"

#include "base/Decimal.h"

namespace {

// A candidate sequence built in place; frames make thousands of these, so no formatting calls.
struct Candidate {
    char text[32];
    int length = 0;

    void put(char ch) { text[length++] = ch; }
    void number(int n) { length += writeDecimal(n, text + length); }
    // CSI n X, with n left out when it is 1 (the default of every sequence used here).
    void relative(int n, char final) {
        put('\x1b');
        put('[');
        if (n != 1) number(n);
        put(final);
    }
    void horizontal(int fromCol, int toCol) {
        if (toCol > fromCol) relative(toCol - fromCol, 'C');
        if (toCol < fromCol) relative(fromCol - toCol, 'D');
    }
};

void keepShorter(Candidate& best, const Candidate& c) {
    if (c.length < best.length) best = c;
}

Candidate bestMove(int fromRow, int fromCol, int toRow, int toCol) {
    Candidate best;
    best.put('\x1b');
    best.put('[');
    if (toRow != 0 || toCol != 0) best.number(toRow + 1);
    if (toCol != 0) {
        best.put(';');
        best.number(toCol + 1);
    }
    best.put('H');
    if (fromRow < 0) return best;

    if (fromRow == toRow) {
        Candidate c;
        c.relative(toCol + 1, 'G');
        keepShorter(best, c);
        if (fromCol >= 0) {
            Candidate h;
            h.horizontal(fromCol, toCol);
            keepShorter(best, h);
        }
        return best;
    }
    const bool down = toRow > fromRow;
    const int rows = down ? toRow - fromRow : fromRow - toRow;
    // Next/previous line lands in column 0 whatever the column was.
    Candidate c;
    c.relative(rows, down ? 'E' : 'F');
    c.horizontal(0, toCol);
    keepShorter(best, c);
    if (fromCol >= 0) {
        Candidate v;
        v.relative(rows, down ? 'B' : 'A');
        v.horizontal(fromCol, toCol);
        keepShorter(best, v);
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
