// Three glows, each an 11x11 square less three cells at every corner (109 cells), wandering on
// Lissajous paths driven by the music time (ms); each raises the attribute byte of every screen
// cell it covers by 1 (wrapping at 8 bits, overlaps add up). Off-screen cells are skipped.
#pragma once

#include <cstdint>

#include "screen/AsciiEngine.h"

void glowDiamonds(AsciiEngine& screen, int32_t musicTime);
