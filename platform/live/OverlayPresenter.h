// A presenter in front of a port's presenter that lays one line of text over a copy of each
// frame (the viewer's on-screen display), so the show's own cells are never written and every
// presenter behind it shows the line unchanged. Text is ASCII (code page 437 codes); the line is
// cut at 80 columns. A port that is also a TextLine and says it shows the line itself (a
// terminal drawing symbols or pixels) gets the text instead, and the cells go to it bare.
// Only the first open() reaches the port: a show started afresh opens again.
// A port that is a FrameTally tells the frames its display really got.
// In calm mode each frame passes through CalmFilter (on the live clock) before the line goes on.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "cells/CalmFilter.h"
#include "platform/live/FrameTally.h"
#include "ports/Platform.h"

class OverlayPresenter : public Presenter {
public:
    static constexpr int kColumns = 80;
    static constexpr int kRows = 50;
    // White on blue.
    static constexpr uint16_t kAttribute = 0x1F;
    static constexpr int kPanelTop = 3;
    static constexpr int kPanelWidth = 80 - 8;

    explicit OverlayPresenter(Presenter& port) : port_(port) {}

    void open(bool fullScreen) override;
    void present(FrameView cells) override;
    std::string modeName() const override { return port_.modeName(); }
    void toggleFullScreen() override { port_.toggleFullScreen(); }

    // The line shown from the next present on: text on row, over the whole row when fullRow,
    // else over the text's own cells only. An empty text shows the frame bare.
    void setOverlay(const std::string& text, int row, bool fullRow);
    // Calm mode from the next frame on.
    void setCalm(bool on) { calm_ = on; }
    // Lines shown in a box from the third row down, over the picture (the key list); empty:
    // none. Each line is cut at 76 columns.
    void setPanel(const std::vector<std::string>& lines) { panel_ = lines; }
    // Presents the last frame again with the current line (while the show stands still).
    void repaint();
    // Called as each new frame arrives, before the line is laid over it: the moment to set a
    // line that describes this frame.
    std::function<void()> onFrame;

    // Frames the port's display got and skipped (a port that does not count them: every
    // frame presented, none skipped).
    FrameCounts frameCounts() const;

    // The show's last frame as it drew it, and what was shown.
    const uint16_t* frame() const { return frame_; }
    const uint16_t* shown() const { return shown_; }

private:
    void compose();
    void composePanel();

    Presenter& port_;
    bool opened_ = false;
    std::string text_;
    std::vector<std::string> panel_;
    int row_ = 0;
    bool fullRow_ = false;
    bool calm_ = false;
    uint64_t presented_ = 0;
    CalmFilter calmFilter_;
    uint16_t frame_[kScreenCells] = {};
    uint16_t shown_[kScreenCells] = {};
};
