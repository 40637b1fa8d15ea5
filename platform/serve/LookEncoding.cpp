/*
 * Sets up the encoder the viewer's fit plan needs: a FrameEncoder for cells and the wide look, a
 * SymbolEncoder for blocks, none for pixels or notices. encodeFrame copies the frame, lays the
 * display line over its top row and makes the change bytes. repaint then, on first ask, encodes
 * that same frame whole from a copy of the encoder, so each encodeFrame must come before the
 * repaints it answers.
 */
#include "platform/serve/LookEncoding.h"

#include <cstring>

#include "platform/terminal/fit/SizeNotice.h"

namespace {

// White on blue, as the live show's line.
constexpr uint16_t kHudAttribute = 0x1F;
const Rgb kHudFg{255, 255, 255};
const Rgb kHudBg{0, 0, 170};

}  // namespace

// cells_ exists only in the cells and wide looks, the only ones that dereference it.
LookEncoding::LookEncoding(const ViewerLook& look) : look_(look), plan_(planForViewer(look)) {
    if (plan_.look == FitPlan::Look::Cells || plan_.look == FitPlan::Look::Wide) {
        cells_ = std::make_unique<FrameEncoder>(look.depth, CellLayout::Full);
        // Wide: each glyph written twice (block shapes) or followed by a blank, which every
        // terminal draws; double-width lines would need the terminal asked first.
        if (plan_.look == FitPlan::Look::Wide) cells_->wide = WideCells::Doubled;
        cells_->originRow = plan_.originRow;
        cells_->originCol = plan_.originCol;
        cells_->terminalCols = look.cols;
        cells_->terminalLines = look.rows;
    } else if (plan_.look == FitPlan::Look::Blocks) {
        symbolEncoder_.depth = look.depth;
        symbolEncoder_.width = plan_.width;
        symbolEncoder_.height = plan_.height;
        symbolEncoder_.originRow = plan_.originRow;
        symbolEncoder_.originCol = plan_.originCol;
        symbolEncoder_.terminalCols = look.cols;
        symbolEncoder_.terminalLines = look.rows;
    }
}

void LookEncoding::encodeFrame(const uint16_t* cells, const std::vector<SymbolCell>* symbols,
                               const std::string& hudText) {
    changes_.clear();
    repaint_.clear();
    // Clearing here ties each repaint to the frame just encoded.
    repaintMade_ = false;
    framed_ = true;
    switch (plan_.look) {
        case FitPlan::Look::Cells:
        case FitPlan::Look::Wide: {
            std::memcpy(frame_, cells, sizeof frame_);
            if (look_.hud) {
                for (int c = 0; c < FrameEncoder::kColumns; ++c) {
                    const char ch = c < static_cast<int>(hudText.size()) ? hudText[static_cast<size_t>(c)] : ' ';
                    // Each cell holds the attribute in the high byte and the character in the low:
                    // 'A' becomes 0x1F41.
                    frame_[c] = static_cast<uint16_t>(kHudAttribute << 8 | static_cast<uint8_t>(ch));
                }
            }
            // Every viewer in the look may have had a repaint instead of the last change bytes:
            // start from a known cursor and pen.
            cells_->forgetPenAndCursor();
            cells_->encode(frame_, changes_);
            break;
        }
        case FitPlan::Look::Blocks: {
            // A blocks look given no symbols ends this frame with empty change bytes.
            if (symbols == nullptr) return;
            grid_ = *symbols;
            if (look_.hud) {
                for (int c = 0; c < plan_.width; ++c) {
                    SymbolCell& cell = grid_[static_cast<size_t>(c)];
                    const char ch = c < static_cast<int>(hudText.size()) ? hudText[static_cast<size_t>(c)] : ' ';
                    // Only printable ASCII is kept; any other byte shows as a space.
                    cell.codePoint = static_cast<uint8_t>(ch) >= 0x20 && static_cast<uint8_t>(ch) < 0x7F
                                         ? static_cast<uint32_t>(static_cast<uint8_t>(ch))
                                         : ' ';
                    cell.fg = kHudFg;
                    cell.bg = kHudBg;
                }
            }
            symbolEncoder_.forgetPenAndCursor();
            symbolEncoder_.encode(grid_, changes_);
            break;
        }
        case FitPlan::Look::Pixels:
        case FitPlan::Look::Notice:
            // The notice stands still: only a repaint draws it.
            break;
    }
}

const std::string& LookEncoding::repaint() {
    // Every repaint after the first for the same frame is the cached string.
    if (repaintMade_) return repaint_;
    repaintMade_ = true;
    repaint_.clear();
    switch (plan_.look) {
        case FitPlan::Look::Cells:
        case FitPlan::Look::Wide: {
            // A copy keeps the live encoder's state, on which the next change bytes depend;
            // invalidate makes the copy write every cell.
            FrameEncoder whole = *cells_;
            whole.invalidate();
            whole.encode(frame_, repaint_);
            break;
        }
        case FitPlan::Look::Blocks: {
            // Before any frame there is no grid to draw, so the repaint stays empty.
            if (!framed_) break;
            SymbolEncoder whole = symbolEncoder_;
            whole.invalidate();
            whole.encode(grid_, repaint_);
            break;
        }
        case FitPlan::Look::Pixels:
        case FitPlan::Look::Notice:
            encodeSizeNotice(look_.cols, look_.rows, true, look_.depth, repaint_, false);
            break;
    }
    return repaint_;
}
