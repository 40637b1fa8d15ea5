// One encoding of each frame for every viewer with the same look: the bytes that change the
// last frame into this one (for viewers who got the last frame) and, made only when someone
// needs it, the bytes that paint this frame whole (for a viewer who joined, changed size or
// fell behind). Both leave the viewer's terminal in the same state, so a viewer can take the
// change bytes again from the frame after a repaint. Cells go through FrameEncoder; symbols
// through SymbolEncoder, from the symbols the caller keeps fitted for every look of one grid
// (GridFit), in this look's colours.
// Limits: the display line is laid over the top row of the picture (the show's 80 cells in
// cells and in the wide look, where its letters are spaced out, the grid's width in symbols),
// white on blue.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "cells/FrameEncoder.h"
#include "ports/Platform.h"
#include "platform/serve/ViewerLook.h"
#include "platform/terminal/fit/SymbolEncoder.h"
#include "platform/terminal/fit/SymbolPicture.h"

class LookEncoding {
public:
    explicit LookEncoding(const ViewerLook& look);

    // Encodes a new frame: cells are the show's 80x50 cells, symbols the same frame fitted to
    // this look's grid in its colours (see symbolGrid; may be null for a look that shows
    // cells), hudText the display line (used only when the look has it on).
    void encodeFrame(const uint16_t* cells, const std::vector<SymbolCell>* symbols, const std::string& hudText);
    // The frame is the same as the last one encoded: no change bytes, the repaint stays.
    void unchanged() { changes_.clear(); }
    // True once a frame has been encoded.
    bool framed() const { return framed_; }
    // The change bytes of the last frame encoded (may be empty: nothing changed).
    const std::string& changes() const { return changes_; }
    // The whole last frame, made on first ask after each frame.
    const std::string& repaint();

    // The grid of symbols this look shows (0x0 for cells and notices): looks of one grid share
    // one fit of each frame, whatever their colours.
    bool needsSymbols() const { return plan_.look == FitPlan::Look::Blocks; }
    std::pair<int, int> symbolGrid() const { return {plan_.width, plan_.height}; }
    const FitPlan& plan() const { return plan_; }
    const ViewerLook& look() const { return look_; }
    // Viewers with this look now.
    int members = 0;

private:
    ViewerLook look_;
    FitPlan plan_;
    std::unique_ptr<FrameEncoder> cells_;
    SymbolEncoder symbolEncoder_;
    // The frame as encoded, the display line laid over it.
    uint16_t frame_[kScreenCells] = {};
    std::vector<SymbolCell> grid_;
    std::string changes_;
    std::string repaint_;
    bool repaintMade_ = false;
    bool framed_ = false;
};
