/*
 * Wraps a port's presenter: each present copies the show's cells into frame_, through CalmFilter
 * in calm mode, calls onFrame, composes shown_ from frame_ plus the panel and text line, and
 * passes shown_ on. A port that is a TextLine and draws the line itself gets the text and panel
 * instead, and shown_ stays bare. repaint composes again from the stored frame_ without counting a
 * frame.
 */
#include "platform/live/OverlayPresenter.h"

#include <algorithm>

#include "base/MonotonicClock.h"
#include "platform/live/TextLine.h"

void OverlayPresenter::open(bool fullScreen) {
    if (opened_) return;
    opened_ = true;
    port_.open(fullScreen);
}

void OverlayPresenter::present(FrameView cells) {
    const uint16_t* taken = cells.data();
    // The filter gets the live clock in milliseconds, cut to 32 bits.
    if (calm_) taken = calmFilter_.filter(taken, kScreenCells, static_cast<uint32_t>(monotonicMs()));
    std::copy(taken, taken + kScreenCells, frame_);
    // Runs before compose, so a line set here already shows on this frame.
    if (onFrame) onFrame();
    compose();
    port_.present(shown_);
    // Counts presents only, not repaints; this is the tally used when the port keeps none.
    ++presented_;
}

FrameCounts OverlayPresenter::frameCounts() const {
    if (const auto* tally = dynamic_cast<const FrameTally*>(&port_)) return tally->frameCounts();
    FrameCounts counts;
    counts.delivered = presented_;
    return counts;
}

void OverlayPresenter::repaint() {
    compose();
    port_.present(shown_);
}

void OverlayPresenter::setOverlay(const std::string& text, int row, bool fullRow) {
    text_ = text;
    // Row is kept within 0..49.
    row_ = std::clamp(row, 0, kRows - 1);
    fullRow_ = fullRow;
}

void OverlayPresenter::composePanel() {
    if (panel_.empty()) return;
    const int width = kPanelWidth;
    const int left = (kColumns - width) / 2;
    // At most 46 lines, so the blank bottom border at row 3 + 46 = 49 stays on screen; r = -1 and
    // r = rows are the blank top and bottom borders. The box spans columns 4..75, text starting
    // two cells in.
    const int rows = std::min<int>(static_cast<int>(panel_.size()), kRows - kPanelTop - 1);
    for (int r = -1; r <= rows; ++r) {
        uint16_t* line = shown_ + (kPanelTop + r) * kColumns + left;
        const std::string text = r >= 0 && r < rows ? panel_[static_cast<size_t>(r)] : std::string();
        for (int c = 0; c < width; ++c) {
            const int at = c - 2;
            const unsigned char ch =
                at >= 0 && at < static_cast<int>(text.size()) ? static_cast<unsigned char>(text[at]) : ' ';
            line[c] = static_cast<uint16_t>(kAttribute << 8 | ch);
        }
    }
}

void OverlayPresenter::compose() {
    std::copy(frame_, frame_ + kScreenCells, shown_);
    // The line and panel are set on every compose, emptied when the port does not show them, so it
    // never keeps text from an earlier mode.
    if (auto* line = dynamic_cast<TextLine*>(&port_)) {
        const bool own = line->showsTextLine();
        line->setTextLine(own ? text_ : std::string(), fullRow_);
        line->setTextPanel(own ? panel_ : std::vector<std::string>());
        if (own) return;
    }
    composePanel();
    if (text_.empty()) return;
    uint16_t* line = shown_ + row_ * kColumns;
    // With fullRow the rest of the row is filled with blue spaces; otherwise only the text's own
    // cells, at most 80, are covered.
    const int width = fullRow_ ? kColumns : std::min<int>(kColumns, static_cast<int>(text_.size()));
    for (int c = 0; c < width; ++c) {
        const unsigned char ch = c < static_cast<int>(text_.size()) ? static_cast<unsigned char>(text_[c]) : ' ';
        line[c] = static_cast<uint16_t>(kAttribute << 8 | ch);
    }
}
