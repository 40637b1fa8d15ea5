// The shortest escape sequence that moves a terminal cursor from one cell to another, using
// only CSI sequences (CUP, CHA, CUF, CUB, CNL, CPL, CUD, CUU), never CR, LF or BS. Rows and
// columns are 0-based; an unknown row or column is -1.
#pragma once

#include <string>

void appendCursorMove(std::string& out, int fromRow, int fromCol, int toRow, int toCol);

// The length appendCursorMove would append.
int cursorMoveLength(int fromRow, int fromCol, int toRow, int toCol);
