// The display line is laid over a copy: the presenter behind it gets the line, the show's own
// cells stay as drawn, and only the first open reaches the port.
#include "platform/live/OverlayPresenter.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

class RecordingPresenter : public Presenter {
public:
    int opens = 0;
    std::vector<std::vector<uint16_t>> frames;
    void open(bool) override { ++opens; }
    void present(FrameView cells) override { frames.emplace_back(cells.begin(), cells.end()); }
    std::string modeName() const override { return "blocks"; }
};

TEST(OverlayPresenter, TheLineIsDrawnOverACopyOnly) {
    RecordingPresenter port;
    OverlayPresenter overlay(port);
    std::vector<uint16_t> cells(kScreenCells);
    for (int i = 0; i < kScreenCells; ++i) cells[i] = static_cast<uint16_t>(0x4E00 | (i % 200 + 32));
    const std::vector<uint16_t> drawn = cells;

    overlay.setOverlay("beat 12", 0, true);
    overlay.present(FrameView(cells));
    EXPECT_EQ(cells, drawn);
    ASSERT_EQ(port.frames.size(), 1u);
    const auto& shown = port.frames[0];
    EXPECT_EQ(shown[0], 0x1F00 | 'b');
    EXPECT_EQ(shown[6], 0x1F00 | '2');
    // The rest of the row is the line's blank, the rows below are the show's.
    EXPECT_EQ(shown[79], 0x1F00 | ' ');
    for (int i = 80; i < kScreenCells; ++i) ASSERT_EQ(shown[i], drawn[i]) << i;

    // Only over its own cells, on the last row.
    overlay.setOverlay(" paused ", 49, false);
    overlay.repaint();
    const auto& again = port.frames[1];
    EXPECT_EQ(again[49 * 80 + 1], 0x1F00 | 'p');
    EXPECT_EQ(again[49 * 80 + 8], drawn[49 * 80 + 8]);
    EXPECT_EQ(again[0], drawn[0]);

    // No line: the frame as drawn; a line longer than the row is cut.
    overlay.setOverlay("", 0, false);
    overlay.repaint();
    EXPECT_EQ(port.frames[2], drawn);
    overlay.setOverlay(std::string(120, 'x'), 3, false);
    overlay.repaint();
    EXPECT_EQ(port.frames[3][3 * 80 + 79], 0x1F00 | 'x');
    EXPECT_EQ(port.frames[3][4 * 80], drawn[4 * 80]);
    EXPECT_EQ(std::vector<uint16_t>(overlay.frame(), overlay.frame() + kScreenCells), drawn);
}

TEST(OverlayPresenter, OnlyTheFirstOpenReachesThePortAndTheModeIsThePorts) {
    RecordingPresenter port;
    OverlayPresenter overlay(port);
    overlay.open(true);
    overlay.open(false);
    EXPECT_EQ(port.opens, 1);
    EXPECT_EQ(overlay.modeName(), "blocks");
}

TEST(OverlayPresenter, TheLineSetAsAFrameArrivesIsOnThatFrame) {
    RecordingPresenter port;
    OverlayPresenter overlay(port);
    std::vector<uint16_t> cells(kScreenCells, 0x0741);
    int frames = 0;
    overlay.onFrame = [&] {
        ++frames;
        overlay.setOverlay("frame " + std::to_string(frames), 0, false);
    };
    overlay.present(FrameView(cells));
    overlay.present(FrameView(cells));
    // A repaint is no new frame.
    overlay.repaint();
    EXPECT_EQ(frames, 2);
    ASSERT_EQ(port.frames.size(), 3u);
    EXPECT_EQ(port.frames[0][6], 0x1F00 | '1');
    EXPECT_EQ(port.frames[1][6], 0x1F00 | '2');
    EXPECT_EQ(port.frames[2][6], 0x1F00 | '2');
}

}  // namespace
