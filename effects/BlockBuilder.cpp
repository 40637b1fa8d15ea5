/*
 * Builds the 18 pieces from four shape templates in a fixed order. The piece in play falls one row
 * per grow until it reaches floorRow. floorRow then rises by that piece's height and the next
 * piece falls. draw fills every block of every piece so far with 3x2 cells.
 */
#include "effects/BlockBuilder.h"

#include "screen/AsciiEngine.h"

namespace {
enum Shape { Bar, Tee, Zed, Ell };

// Every piece falls in the same place, block column 2 of the well.
constexpr int32_t kPieceColumn = 2;
constexpr int kBlockChar = 254;

constexpr Piece kShapes[4] = {
    {kPieceColumn, 0, 9, 1, {0, 1, 2, 3}, {0, 0, 0, 0}},
    {kPieceColumn, 0, 10, 2, {0, 1, 2, 1}, {0, 0, 0, 1}},
    {kPieceColumn, 0, 12, 2, {0, 1, 1, 2}, {0, 0, 1, 1}},
    {kPieceColumn, 0, 14, 2, {0, 1, 2, 0}, {0, 0, 0, 1}},
};

constexpr Shape kFallingOrder[BlockBuilder::kPieceCount] = {
    Bar, Tee, Zed, Ell, Tee, Ell, Bar, Zed, Tee, Ell, Zed, Ell, Bar, Tee, Ell, Zed, Tee, Bar,
};
}  // namespace

BlockBuilder::BlockBuilder(AsciiEngine& screen_) : screen(screen_) {
    for (int i = 0; i < kPieceCount; ++i) pieces[i] = kShapes[kFallingOrder[i]];
}

void BlockBuilder::grow() {
    Piece& p = pieces[currentPiece];
    // Bar is one unit (2 rows) high. From floorRow 44 it falls until drop is 43, then floorRow
    // becomes 42.
    if (p.pieceHeight * unitHeight + p.drop <= floorRow) {
        ++p.drop;
        return;
    }
    // Landed: the next piece rests on this one's bounding box. The last piece never lands.
    if (currentPiece + 2 <= kPieceCount) {
        floorRow -= p.pieceHeight * unitHeight;
        ++currentPiece;
    }
}

void BlockBuilder::draw(int32_t step) {
    // lastStep starts at 0, so step 0 and repeated steps only redraw.
    if (step > lastStep) {
        lastStep = step;
        grow();
        grow();
    }
    for (int i = 0; i <= currentPiece; ++i) {
        const Piece& p = pieces[i];
        for (int k = 0; k < 4; ++k) {
            const int top = p.drop + originRow + p.blockY[k] * unitHeight;
            // (blockX + 2) * 3 + 6: block x 0 starts at column 12, and x 3 covers columns 21-23.
            const int left = (p.blockX[k] + p.pieceColumn) * unitWidth + originColumn;
            for (int y = 0; y < unitHeight; ++y) {
                for (int x = 0; x < unitWidth; ++x) {
                    screen.putCell(top + y, left + x, kBlockChar, p.pieceColour, p.pieceColour - 8);
                }
            }
        }
    }
}
