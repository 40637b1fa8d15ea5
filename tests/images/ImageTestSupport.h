// Shared pieces of the picture tests: a quiet platform so an AsciiEngine can exist, a screen
// pre-filled with a marker cell (so untouched cells are visible), and real .raw files written
// into a private temporary folder.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "images/Image.h"
#include "images/RawFile.h"
#include "platform/Platform.h"
#include "screen/AsciiEngine.h"

namespace imagetest {

class QuietPresenter : public Presenter {
public:
    void open(bool) override {}
    void present(const uint16_t*) override {}
};

class QuietAudio : public AudioService {
public:
    bool open(const std::string&) override { return false; }
    void play() override {}
    void close() override {}
    void setVolume(int) override {}
    int32_t lengthBytes() override { return 0; }
    int32_t positionBytes() override { return 0; }
    int32_t positionMs() override { return 0; }
    void spectrum(float out[kSpectrumSize]) override {
        for (int i = 0; i < kSpectrumSize; ++i) out[i] = 0;
    }
};

// Fixed clock, no keys: the picture code never asks, the screen only opens the presenter.
class QuietPlatform : public Platform {
public:
    uint32_t tickCount() override { return 0; }
    int16_t keyState(int) override { return 0; }
    void sleepMs(uint32_t) override {}
    void waitUntilAfter(uint32_t) override {}
    int64_t calendarSeconds() override { return 0; }
    Answer ask(const std::string&, const std::string&) override { return Answer::None; }
    void notify(const std::string&, const std::string&) override {}
    Presenter& presenter() override { return presenterImpl; }
    AudioService& audio() override { return audioImpl; }

    QuietPresenter presenterImpl;
    QuietAudio audioImpl;
};

// 'x' in light grey on blue: no picture operation ever writes this cell.
constexpr uint16_t kMarker = 0x1778;
constexpr int kBlock = 219;

inline uint16_t blockCell(int colour, int ch = kBlock) { return static_cast<uint16_t>((colour << 8) | ch); }

inline std::vector<uint16_t> snapshotOf(const AsciiEngine& s) { return {s.cells, s.cells + 4000}; }

// Removed with everything in it when the test ends.
class TempDir {
public:
    TempDir() {
        std::string pattern = (std::filesystem::temp_directory_path() / "salspura-images-XXXXXX").string();
        std::vector<char> buf(pattern.begin(), pattern.end());
        buf.push_back('\0');
        const char* made = mkdtemp(buf.data());
        EXPECT_NE(made, nullptr);
        path = made != nullptr ? made : "";
    }
    ~TempDir() {
        std::error_code ec;
        if (!path.empty()) std::filesystem::remove_all(path, ec);
    }
    std::string file(const std::string& name) const { return path + "/" + name; }

    std::string path;
};

inline void writeBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr) << path;
    if (!bytes.empty()) {
        ASSERT_EQ(std::fwrite(bytes.data(), 1, bytes.size(), f), bytes.size());
    }
    std::fclose(f);
}

class ScreenTest : public ::testing::Test {
protected:
    void SetUp() override {
        installPlatform(&quiet);
        screen = std::make_unique<AsciiEngine>(80, 50, 0);
        resetScreen();
        clearLoadErrors();
    }
    void TearDown() override {
        screen.reset();
        installPlatform(nullptr);
    }

    void resetScreen() {
        for (uint16_t& c : screen->cells) c = kMarker;
    }
    uint16_t cell(int row, int col) const { return screen->cells[row * 80 + col]; }

    // A picture whose console Colour at (row, col) is colour(row, col), written to a real file
    // in the file's colour order (the swap is its own inverse) and loaded back.
    std::unique_ptr<Image> picture(int width, int height, const std::function<int(int, int)>& colour) {
        std::vector<uint8_t> bytes(static_cast<size_t>(width) * height);
        for (int r = 0; r < height; ++r)
            for (int c = 0; c < width; ++c) bytes[static_cast<size_t>(r) * width + c] = kRawToConsole[colour(r, c) & 15];
        const std::string path = dir.file("p" + std::to_string(++pictures) + ".raw");
        writeBytes(path, bytes);
        auto image = std::make_unique<Image>(*screen, path, width, height);
        EXPECT_EQ(firstLoadError(), "");
        return image;
    }

    QuietPlatform quiet;
    std::unique_ptr<AsciiEngine> screen;
    TempDir dir;
    int pictures = 0;
};

// Colours 1-15 only, varying with both coordinates, so every pixel is drawn.
inline int solidPattern(int r, int c) { return (r * 7 + c * 3) % 15 + 1; }
// Includes black pixels, so the transparent Colour matters.
inline int holedPattern(int r, int c) { return (r * 5 + c * 3) % 16; }

}  // namespace imagetest
