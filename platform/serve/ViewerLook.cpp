#include "platform/serve/ViewerLook.h"

ColourDepth depthForTerminal(const std::string& terminalType) {
    if (terminalType.empty()) return ColourDepth::Ansi256;
    for (const char* word : {"direct", "truecolor", "24bit"})
        if (terminalType.find(word) != std::string::npos) return ColourDepth::TrueColour;
    if (terminalType.find("256") != std::string::npos) return ColourDepth::Ansi256;
    return ColourDepth::Ansi16;
}

FitPlan planForViewer(const ViewerLook& look) {
    const TerminalGeometry geometry{look.cols, look.rows, 0, 0};
    const FitPlan plan = planFit(FitMode::Auto, geometry, PixelProtocol::None);
    // The cells two columns wide are not sent over telnet yet: the one-column cells instead.
    if (plan.look == FitPlan::Look::Wide) return planFit(FitMode::Cells, geometry, PixelProtocol::None);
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
