#include "platform/serve/ViewerLook.h"

ColourDepth depthForTerminal(const std::string& terminalType) {
    if (terminalType.empty()) return ColourDepth::Ansi256;
    for (const char* word : {"direct", "truecolor", "24bit"})
        if (terminalType.find(word) != std::string::npos) return ColourDepth::TrueColour;
    if (terminalType.find("256") != std::string::npos) return ColourDepth::Ansi256;
    return ColourDepth::Ansi16;
}

namespace {

// The heights of the grids of symbols a viewer may get, each with its 4:3 width: about a fifth
// apart, and 24 (the 80x24 terminal loses nothing). Every grid in use costs the server a fit of
// each frame, whoever watches it; windows of any size share these few, at most a fifth smaller
// than the largest picture their window holds.
constexpr int kGridRows[] = {6,  7,  8,  9,  10, 12, 14, 16,  18,  20,  24, 28,
                             33, 40, 48, 56, 66, 80, 96, 114, 136, 164, 200};

void snapGrid(FitPlan& plan, int cols, int rows) {
    int bestWidth = 0;
    int bestHeight = 0;
    for (int h : kGridRows) {
        int width = 0;
        int height = 0;
        fitFourByThree(1 << 16, h, 0, 0, width, height);
        if (width <= plan.width && height <= plan.height) {
            bestWidth = width;
            bestHeight = height;
        }
    }
    if (bestWidth == 0) return;
    plan.width = bestWidth;
    plan.height = bestHeight;
    plan.originRow = (rows - bestHeight) / 2;
    plan.originCol = (cols - bestWidth) / 2;
}

}  // namespace

FitPlan planForViewer(const ViewerLook& look) {
    const TerminalGeometry geometry{look.cols, look.rows, 0, 0};
    FitPlan plan = planFit(FitMode::Auto, geometry, PixelProtocol::None);
    if (plan.look == FitPlan::Look::Blocks) snapGrid(plan, look.cols, look.rows);
    return plan;
}

const char* lookName(const FitPlan& plan) {
    switch (plan.look) {
        case FitPlan::Look::Cells:
            return "cells";
        case FitPlan::Look::Wide:
            return "wide";
        case FitPlan::Look::Blocks:
            return "blocks";
        case FitPlan::Look::Pixels:
            return "pixels";
        case FitPlan::Look::Notice:
            break;
    }
    return "notice";
}
