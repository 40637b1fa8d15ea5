// Test helpers for the snake game: the harness with held keys and its key queries logged, an independent model of the
// show's random generator, and a panel picture written as a real .raw file into a scratch folder.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "ports/Platform.h"
#include "tests/support/Harness.h"
#include "tests/support/ScratchDir.h"

namespace snaketest {

// The harness with every key query logged in order.
class KeyTablePlatform : public Harness {
public:
    KeyTablePlatform() { logKeys = true; }
    // Exactly these keys read pressed from now on.
    void hold(const std::set<Key>& keys) {
        releaseKeys();
        for (Key key : keys) holdKey(key);
    }
};

struct ModelRandom {
    uint32_t state;
    int next() {
        state = state * 214013u + 2531011u;
        return static_cast<int>((state >> 16) & 32767u);
    }
};

// File byte of the test panel at (row, col), in the file's colour order: a frame around the
// field (columns and rows 0 and 49) in file colour 2, the right-hand panel (columns 50-79)
// in file colour 1 (console red), the field itself colour 0 (transparent).
inline uint8_t panelByte(int row, int col) {
    if (col >= 50) return 1;
    if (row == 0 || row == 49 || col == 0 || col == 49) return 2;
    return 0;
}

// Writes the test panel as snakeinterface.raw of a scratch folder and returns its path.
inline std::string writePanelPicture() {
    // One per test program, removed when it ends.
    static const ScratchDir dir("snake-data");
    EXPECT_FALSE(dir.path().empty()) << "no scratch folder";
    const std::string path = dir.file("snakeinterface.raw");
    std::FILE* f = std::fopen(path.c_str(), "wb");
    EXPECT_NE(f, nullptr) << path;
    if (f == nullptr) return path;
    for (int row = 0; row < 50; ++row) {
        for (int col = 0; col < 80; ++col) std::fputc(panelByte(row, col), f);
    }
    std::fclose(f);
    return path;
}

}  // namespace snaketest
