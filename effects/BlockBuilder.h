// A tower of 18 falling four-block pieces (bar, T, Z, L) in screen columns 12-23: grow() drops
// the piece in play one row or lands it; draw(step) grows twice per new step. Blocks are 3x2
// cells; once the well is full the last pieces pile up overlapping at the top, then all stops.
#pragma once

#include <cstdint>

class AsciiEngine;

// One piece: four blocks at unit positions (blockX, blockY), falling drop rows from the top.
struct Piece {
    int32_t pieceColumn;
    int32_t drop;
    int32_t pieceColour;  // VGA colour 8..15; its background is 8 darker
    int32_t pieceHeight;
    int32_t blockX[4];
    int32_t blockY[4];
};

class BlockBuilder {
public:
    static constexpr int kPieceCount = 18;

    explicit BlockBuilder(AsciiEngine& screen);

    // Drops the piece in play by one row, or lands it and starts the next one.
    void grow();
    // Grows twice when step is above every step seen so far, then draws all pieces so far.
    void draw(int32_t step);

    int32_t originColumn = 6;
    int32_t originRow = 1;
    int32_t floorRow = 44;
    int32_t currentPiece = 0;
    int32_t lastStep = 0;
    int32_t unitWidth = 3;
    int32_t unitHeight = 2;
    AsciiEngine& screen;
    Piece pieces[kPieceCount];
};
