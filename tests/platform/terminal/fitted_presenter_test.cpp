// The fitted presenter's pixel frames in kitty's protocol, read back as the terminal would:
// one picture under one id, replaced where it stands, zlib-packed pixels that inflate to the
// canvas; and the frame counts the display line shows (delivered only once the terminal has
// answered, dropped while it is busy).
#include <gtest/gtest.h>
#include <zlib.h>

#include <string>
#include <vector>

#include "platform/raster/VgaFont.h"
#include "platform/terminal/fit/FittedPresenter.h"

namespace {

std::vector<uint16_t> screenOf(uint16_t cell) {
    return std::vector<uint16_t>(static_cast<size_t>(FrameEncoder::kColumns) * FrameEncoder::kScreenRows, cell);
}

int count(const std::string& text, const std::string& what) {
    int n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

std::vector<uint8_t> unbase64(const std::string& text) {
    static const std::string digits = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::vector<uint8_t> bytes;
    uint32_t bits = 0;
    int held = 0;
    for (char ch : text) {
        const size_t v = digits.find(ch);
        if (v == std::string::npos) continue;
        bits = bits << 6 | static_cast<uint32_t>(v);
        held += 6;
        if (held >= 8) {
            held -= 8;
            bytes.push_back(static_cast<uint8_t>(bits >> held));
        }
    }
    return bytes;
}

// The pixels of the kitty image commands in bytes: the payloads of its chunks joined,
// decoded and inflated.
std::vector<uint8_t> kittyPixels(const std::string& bytes, size_t expected) {
    std::string payload;
    for (size_t at = bytes.find("\x1b_G"); at != std::string::npos; at = bytes.find("\x1b_G", at + 1)) {
        const size_t semicolon = bytes.find(';', at);
        const size_t end = bytes.find("\x1b\\", at);
        if (semicolon < end) payload += bytes.substr(semicolon + 1, end - semicolon - 1);
    }
    const std::vector<uint8_t> packed = unbase64(payload);
    std::vector<uint8_t> pixels(expected + 1);
    uLongf size = static_cast<uLongf>(pixels.size());
    if (uncompress(pixels.data(), &size, packed.data(), static_cast<uLong>(packed.size())) != Z_OK) return {};
    pixels.resize(size);
    return pixels;
}

FitTarget kittyTarget() {
    FitTarget t;
    t.geometry = TerminalGeometry{100, 40, 8, 16};
    t.fit = FitMode::Pixels;
    t.protocol = PixelProtocol::Kitty;
    t.depth = ColourDepth::TrueColour;
    return t;
}

TEST(FittedPresenter, KittyReplacesOnePictureInPlaceUnderTheText) {
    const VgaFont font = builtInVgaFont();
    FittedPresenter p;
    p.setFont(&font);
    p.fit(kittyTarget());
    ASSERT_EQ(p.plan().look, FitPlan::Look::Pixels);
    const std::string id = "i=" + std::to_string(PixelPainter::kKittyImageId) + ",";
    // White on blue everywhere: the picture is blue, its letters white.
    const std::vector<uint16_t> first = screenOf(0x1F41);
    std::vector<uint16_t> second = first;
    second[0] = 0x4E42;

    std::string out;
    p.frame(first.data(), 0, out);
    EXPECT_EQ(count(out, "\x1b_Ga=T,"), 1) << "one picture, not tiles";
    EXPECT_EQ(count(out, id), 1);
    EXPECT_NE(out.find(",p=1,"), std::string::npos) << "one placement, replaced in place";
    EXPECT_NE(out.find(",o=z,"), std::string::npos);
    EXPECT_NE(out.find(",z=" + std::to_string(PixelPainter::kKittyBelowColouredCells) + ","), std::string::npos);
    const size_t canvas = static_cast<size_t>(p.plan().canvasWidth) * static_cast<size_t>(p.plan().canvasHeight);
    const std::vector<uint8_t> pixels = kittyPixels(out, canvas * 3);
    ASSERT_EQ(pixels.size(), canvas * 3);
    // The picture's first pixel: the blue of the top-left cell's background.
    const size_t corner = (static_cast<size_t>(p.plan().pictureTop) * static_cast<size_t>(p.plan().canvasWidth) +
                           static_cast<size_t>(p.plan().pictureLeft)) *
                          3;
    EXPECT_EQ(pixels[corner], 0);
    EXPECT_EQ(pixels[corner + 1], 0);
    EXPECT_EQ(pixels[corner + 2], 0xAA);

    // The terminal has not answered: the next frame waits, counted as dropped.
    out.clear();
    p.frame(second.data(), 20, out);
    EXPECT_EQ(out.find("\x1b_G"), std::string::npos);
    EXPECT_EQ(p.framesDelivered(), 0u);
    EXPECT_EQ(p.framesDropped(), 1u);
    p.takeInput("\x1b[0n", 4);
    EXPECT_EQ(p.framesDelivered(), 1u);

    // The changed frame replaces the picture under the same id; nothing is deleted.
    out.clear();
    p.frame(second.data(), 40, out);
    EXPECT_EQ(count(out, "\x1b_Ga=T,"), 1);
    EXPECT_EQ(count(out, id), 1);
    EXPECT_EQ(out.find("a=d"), std::string::npos);
    p.takeInput("\x1b[0", 3);
    p.takeInput("n", 1);
    EXPECT_EQ(p.framesDelivered(), 2u);

    // A still frame sends nothing and is on the screen already.
    out.clear();
    p.frame(second.data(), 60, out);
    EXPECT_TRUE(out.empty());
    EXPECT_EQ(p.framesDelivered(), 3u);

    // A terminal that never answers: after the wait the frame counts as sent whole.
    p.frame(first.data(), 80, out);
    p.frame(second.data(), 80 + FittedPresenter::kPixelsAnswerTimeoutMs, out);
    EXPECT_EQ(p.framesDelivered(), 4u);
    EXPECT_EQ(p.framesDropped(), 1u);
}

TEST(FittedPresenter, CharacterLooksCountEveryFrameWritten) {
    const VgaFont font = builtInVgaFont();
    for (FitMode mode : {FitMode::Cells, FitMode::Blocks}) {
        FittedPresenter p;
        p.setFont(&font);
        FitTarget t;
        t.geometry = TerminalGeometry{80, mode == FitMode::Cells ? 50 : 24, 8, 16};
        t.fit = mode;
        p.fit(t);
        const std::vector<uint16_t> frame = screenOf(0x0741);
        std::string out;
        for (int k = 0; k < 3; ++k) p.frame(frame.data(), static_cast<uint64_t>(20 * k), out);
        EXPECT_EQ(p.framesDelivered(), 3u) << fitModeName(mode);
        EXPECT_EQ(p.framesDropped(), 0u) << fitModeName(mode);
    }
}

}  // namespace
