/*
 * Checks appendCursorMove, which writes the escape sequence that moves the cursor from one 0-based
 * position to another. Also checks cursorMoveLength, which must equal the number of bytes written.
 * A start column of -1 means the current column is not known.
 */
#include "cells/CursorMove.h"

#include <gtest/gtest.h>

#include "tests/support/TerminalModel.h"

namespace {

const std::string E = "\x1b";

TEST(CursorMove, ShortestSequence) {
    const struct {
        int fromRow, fromCol, toRow, toCol;
        std::string expected;
    } cases[] = {
        {-1, -1, 0, 0, E + "[H"},  {-1, -1, 4, 0, E + "[5H"},     {-1, -1, 9, 19, E + "[10;20H"},
        {3, 5, 3, 6, E + "[C"},    {3, 5, 3, 9, E + "[4C"},       {3, 9, 3, 8, E + "[D"},
        {3, -1, 3, 0, E + "[G"},   {3, -1, 3, 41, E + "[42G"},    {3, 70, 4, 0, E + "[E"},
        {3, -1, 12, 0, E + "[9E"}, {3, 7, 4, 7, E + "[B"},        {3, 7, 2, 7, E + "[A"},
        {5, -1, 4, 0, E + "[F"},   {0, 0, 49, 79, E + "[50;80H"},
    };
    // Positions are 0-based but written 1-based: row 9, column 19 gives 10;20. Relative moves are
    // used when the whole start is known; a column-absolute or next-line form is used when only
    // the row is known.
    for (const auto& k : cases) {
        std::string out;
        appendCursorMove(out, k.fromRow, k.fromCol, k.toRow, k.toCol);
        EXPECT_EQ(out, k.expected) << k.fromRow << "," << k.fromCol << " -> " << k.toRow << "," << k.toCol;
        EXPECT_EQ(cursorMoveLength(k.fromRow, k.fromCol, k.toRow, k.toCol), static_cast<int>(out.size()));
    }
}

// Replays every move between the nine spots on a single model, once with the start column known
// and once without (162 moves), and checks where the cursor lands each time.
TEST(CursorMove, EveryMoveLandsWhereItShould) {
    TerminalModel model(100, 60);
    const int spots[][2] = {{0, 0}, {0, 99}, {59, 0}, {59, 99}, {10, 10}, {10, 11}, {11, 10}, {30, 50}, {29, 0}};
    for (const auto& from : spots) {
        for (const auto& to : spots) {
            for (bool knownCol : {true, false}) {
                model.cursorRow = from[0];
                model.cursorCol = from[1];
                std::string out;
                appendCursorMove(out, from[0], knownCol ? from[1] : -1, to[0], to[1]);
                model.feed(out);
                EXPECT_EQ(model.cursorRow, to[0]);
                EXPECT_EQ(model.cursorCol, to[1]);
            }
        }
    }
    EXPECT_TRUE(model.errors.empty());
    EXPECT_EQ(model.controlBytes, 0);
}

}  // namespace
