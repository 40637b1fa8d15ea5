// The show's frames fitted to one terminal of a given size, as bytes: the look planned for it
// (the 80x50 cells one or two columns wide, libchafa symbols, kitty or sixel pixels, or a notice that it is too small),
// only what changed since the last frame, a full repaint (margins black) after fit() or
// invalidate(). No terminal is read or written here: frames in, bytes out, so one presenter
// serves a local tty, a pseudo-terminal in a test, or a viewer across the network alike.
// Pixel frames are paced by the terminal: each ends with a status query (CSI 5 n), and no new
// pixel frame is sent before its answer is handed to takeInput() or kPixelsAnswerTimeoutMs
// pass; the frames in between are skipped (the next one sent carries their changes).
// Frames are counted as the terminal gets them: delivered when sent whole (cells, symbols, a
// pixel frame with nothing to send) or, for pixels, when the terminal has answered after it;
// dropped when skipped because the terminal was still busy.
// Times are monotonic ms of the caller's clock. Limits: one terminal per presenter; without a
// font (setFont) only the cells look can be drawn.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "cells/FrameEncoder.h"
#include "platform/raster/VgaFont.h"
#include "platform/terminal/fit/FitPlan.h"
#include "platform/terminal/fit/PixelPainter.h"
#include "platform/terminal/fit/SymbolEncoder.h"
#include "platform/terminal/fit/SymbolPicture.h"

// What the picture is fitted to: the terminal's size (cells, and a cell's pixels if known),
// the look asked for, the pixel protocol it answered for, the colours and whether it holds
// frames back inside synchronized output (mode 2026).
struct FitTarget {
    TerminalGeometry geometry;
    FitMode fit = FitMode::Auto;
    PixelProtocol protocol = PixelProtocol::None;
    ColourDepth depth = ColourDepth::Ansi16;
    bool synchronizedOutput = true;
    // The terminal draws double-width lines (DECDWL): the wide look uses them.
    bool doubleWidthLines = false;
    // The font has half blocks and shades but no quadrants (the Linux console).
    bool halvesOnly = false;
};

class FittedPresenter {
public:
    // The longest wait for the terminal to answer after a pixel frame.
    static constexpr uint64_t kPixelsAnswerTimeoutMs = 1000;
    static constexpr char kStatusQuery[] = "\x1b[5n";
    static constexpr char kStatusAnswer[] = "\x1b[0n";

    FittedPresenter();
    FittedPresenter(const FittedPresenter&) = delete;
    FittedPresenter& operator=(const FittedPresenter&) = delete;

    // The font the fitted looks draw the cells with; nullptr: the cells look only. Kept, not copied.
    void setFont(const VgaFont* font);
    // Plans the look for target and forgets what the terminal shows: the next frame is whole.
    void fit(const FitTarget& target);
    // The next frame is painted whole, margins and all (after the screen was spoiled).
    void invalidate();
    // True when the terminal does not show the last frame whole (after fit or invalidate).
    bool repaintWanted() const;
    // Appends the bytes that show these 80x50 cells; nothing when the terminal shows them.
    void frame(const uint16_t* cells, uint64_t nowMs, std::string& out);
    // Bytes the terminal sent (answers and keys mixed): the pixel frames' status answer is looked for.
    void takeInput(const char* data, size_t size);
    // A line of text (ASCII; others shown as '?') over the top row of the symbols or pixels,
    // white on blue, so that it stays readable however small the picture; padded to 80
    // columns (or the terminal's width) when fullRow. Empty: none. The cells looks show the
    // line in their own cells instead: see textLineShown().
    void setTextLine(const std::string& text, bool fullRow);
    // Lines in a box from the third row down (the key list), white on blue; empty: none.
    void setTextPanel(const std::vector<std::string>& lines);
    // True when the look draws the text line itself (symbols, pixels, the notice).
    bool textLineShown() const;
    // Frames the terminal got whole (or acknowledged) and frames skipped, since construction.
    uint64_t framesDelivered() const { return delivered_; }
    uint64_t framesDropped() const { return dropped_; }
    // True while the terminal has not answered the status query after the last pixel frame.
    bool awaitingAnswer() const { return awaitAnswer_; }

    const FitPlan& plan() const { return plan_; }
    const FitTarget& target() const { return target_; }
    // The look in use: cells, wide, blocks, kitty, sixel or notice.
    std::string lookName() const;
    // Bytes appended by the last frame (for measurements).
    size_t lastFrameBytes() const { return lastFrameBytes_; }

private:
    void drawBlocks(const uint16_t* cells, std::string& out);
    void drawPixels(const uint16_t* cells, uint64_t nowMs, std::string& out);
    bool sameAsDrawn(const uint16_t* cells) const;
    // Brings the line's bytes up to date with the text and the terminal's size.
    void composeLine();
    void remember(const uint16_t* cells);
    // Cells of the pixel canvas's columns, rows firstRow on, back to the default background.
    void eraseToDefault(int firstRow, int rows, std::string& out) const;

    FitTarget target_;
    FitPlan plan_;
    const VgaFont* font_ = nullptr;
    FrameEncoder encoder_;
    SymbolPicture symbols_;
    SymbolEncoder symbolEncoder_;
    PixelPainter pixels_;
    std::vector<uint32_t> raster_;
    bool noticeShown_ = false;
    size_t lastFrameBytes_ = 0;
    // The frame the fitted looks drew last (the show often repeats one).
    std::vector<uint16_t> drawn_;
    bool drawnValid_ = false;
    std::string lineText_;
    std::vector<std::string> panel_;
    bool lineFullRow_ = false;
    // The line's bytes as last written over the pixels, and its width in columns.
    std::string lineBytes_;
    int lineColumns_ = 0;
    bool lineChanged_ = false;
    // Kitty: the top row's columns from here on lost the line and get their background back.
    int uncoverFrom_ = -1;
    bool awaitAnswer_ = false;
    uint64_t delivered_ = 0;
    uint64_t dropped_ = 0;
    uint64_t answerDeadline_ = 0;
    std::string answerTail_;
};
