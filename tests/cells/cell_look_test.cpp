/*
 * Checks how a 16-bit cell built by makeCell(character, foreground, background) appears to the
 * eye. lookOfCell turns blanks, full blocks and glyphs drawn in their own background colour into a
 * solid patch of a single colour, and keeps every other glyph with both colours. dominantColour
 * reduces a cell to the one colour that reads most.
 */
#include "cells/CellLook.h"

#include <gtest/gtest.h>

#include "tests/support/FrameScripts.h"

namespace {

TEST(CellLook, WhatTheEyeSees) {
    const struct {
        const char* name;
        uint16_t cell;
        CellLook look;
    } cases[] = {
        {"character 0 is a blank", makeCell(0, 7, 0), {CellLook::kSolid, 0, 0}},
        {"a space shows its background", makeCell(' ', 14, 4), {CellLook::kSolid, 4, 4}},
        {"a no-break space too", makeCell(255, 14, 2), {CellLook::kSolid, 2, 2}},
        {"a full block shows its foreground", makeCell(219, 9, 4), {CellLook::kSolid, 9, 9}},
        {"a glyph on its own colour is a patch", makeCell('A', 3, 3), {CellLook::kSolid, 3, 3}},
        {"a letter keeps both colours", makeCell('A', 15, 1), {'A', 15, 1}},
        {"a smiley is a glyph", makeCell(1, 14, 0), {1, 14, 0}},
        {"the half blocks are glyphs in full layout", makeCell(223, 2, 5), {223, 2, 5}},
    };
    for (const auto& k : cases) EXPECT_EQ(lookOfCell(k.cell), k.look) << k.name;
}

// Blocks, letters, digits, shades and the small square give the foreground. Blanks, the no-break
// space and thin marks such as '.' and '-' give the background, except on black, where '.' and 250
// show their foreground.
TEST(CellLook, DominantColour) {
    const struct {
        uint16_t cell;
        int colour;
    } cases[] = {
        {makeCell(219, 12, 1), 12}, {makeCell('A', 12, 1), 12}, {makeCell('8', 15, 4), 15}, {makeCell(254, 10, 0), 10},
        {makeCell(' ', 12, 1), 1},  {makeCell(0, 12, 1), 1},    {makeCell('.', 15, 4), 4},  {makeCell(176, 14, 6), 14},
        {makeCell(177, 14, 6), 14}, {makeCell(255, 9, 3), 3},   {makeCell('-', 9, 3), 3},   {makeCell('.', 15, 0), 15},
        {makeCell(250, 7, 0), 7},   {makeCell(' ', 7, 0), 0},
    };
    for (const auto& k : cases) EXPECT_EQ(dominantColour(k.cell), k.colour) << std::hex << k.cell;
}

}  // namespace
