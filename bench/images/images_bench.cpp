// Cost of one call of each picture drawing on the 80x50 screen, and of one rotozoomer frame.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "images/Image.h"
#include "images/RawFile.h"
#include "images/Rotozoomer.h"
#include "screen/AsciiEngine.h"

namespace {

// One screen, pictures and a texture written once to a temporary folder and loaded for real.
struct Scene {
    // The screen is made first because every Image and the Rotozoomer draw into it. mkdtemp needs
    // a writable, NUL-terminated template, so the pattern is copied into buf. mkdtemp replaces the
    // trailing XXXXXX in place and returns the new folder. That folder has to be in dir before the
    // first write builds a path from it.
    Scene() {
        screen = std::make_unique<AsciiEngine>(80, 50);
        std::string pattern = (std::filesystem::temp_directory_path() / "salspura-bench-XXXXXX").string();
        std::vector<char> buf(pattern.begin(), pattern.end());
        buf.push_back('\0');
        dir = mkdtemp(buf.data());
        // The picture matches the 80x50 screen exactly. The strip is 800 wide, ten screens across,
        // so waveRows has a long row to scroll through.
        picture = load(80, 50);
        strip = load(800, 50);
        // The texture is only written here, not loaded as an Image, because the Rotozoomer is
        // given a path and reads the file itself.
        const std::string texturePath = write(256, 256);
        zoomer = std::make_unique<Rotozoomer>(*screen, texturePath);
    }
    ~Scene() {
        // Passing an error_code keeps a failed removal from throwing out of the destructor.
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
    // Byte i is (i*7 + i/w) % 16, so every value is 0..15 and the pattern shifts by one on each
    // new row. For example, with w=80 and i=81: (567 + 1) % 16 = 8. The file is named p<w>x<h>.raw
    // inside dir.
    std::string write(int w, int h) {
        std::vector<uint8_t> bytes(static_cast<size_t>(w) * h);
        for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<uint8_t>((i * 7 + i / w) % 16);
        const std::string path = dir + "/p" + std::to_string(w) + "x" + std::to_string(h) + ".raw";
        std::FILE* f = std::fopen(path.c_str(), "wb");
        std::fwrite(bytes.data(), 1, bytes.size(), f);
        std::fclose(f);
        return path;
    }
    std::unique_ptr<Image> load(int w, int h) { return std::make_unique<Image>(*screen, write(w, h), w, h); }

    std::unique_ptr<AsciiEngine> screen;
    std::string dir;
    std::unique_ptr<Image> picture;
    std::unique_ptr<Image> strip;
    std::unique_ptr<Rotozoomer> zoomer;
};

// This is a function-local static, so the scene is built once, by whichever benchmark runs first.
// It is shared by all of them and torn down at exit, which deletes the folder.
Scene& scene() {
    static Scene s;
    return s;
}

void BM_Draw(benchmark::State& state) {
    Scene& s = scene();
    for (auto _ : state) {
        s.picture->draw(219, 0, 0, 0);
        benchmark::DoNotOptimize(s.screen->cells);
    }
}
BENCHMARK(BM_Draw);

void BM_DrawRotoZoom(benchmark::State& state) {
    Scene& s = scene();
    // The angle moves 0.01 per iteration, so the timing averages over many rotations instead of
    // repeating one.
    double angle = 0;
    for (auto _ : state) {
        s.picture->drawRotoZoom(219, 0, 0, 0, angle, 1.3, 1.3);
        angle += 0.01;
        benchmark::DoNotOptimize(s.screen->cells);
    }
}
BENCHMARK(BM_DrawRotoZoom);

void BM_DrawRotoZoomClamped(benchmark::State& state) {
    Scene& s = scene();
    double angle = 0;
    for (auto _ : state) {
        s.picture->drawRotoZoomClamped(219, 0, 0, 0, angle, 1.0, 1.0);
        angle += 0.01;
        benchmark::DoNotOptimize(s.screen->cells);
    }
}
BENCHMARK(BM_DrawRotoZoomClamped);

void BM_WaveRows(benchmark::State& state) {
    Scene& s = scene();
    double phase = 0;
    // The phase moves 0.05 per iteration, so each call draws a different wave.
    for (auto _ : state) {
        s.strip->waveRows(219, 0, phase, 4.5, -0.025, 300);
        phase += 0.05;
        benchmark::DoNotOptimize(s.screen->cells);
    }
}
BENCHMARK(BM_WaveRows);

void BM_WaveColumns(benchmark::State& state) {
    Scene& s = scene();
    double phase = 0;
    for (auto _ : state) {
        s.picture->waveColumns(219, -1, phase, 3.0, 0.2);
        phase += 0.05;
        benchmark::DoNotOptimize(s.screen->cells);
    }
}
BENCHMARK(BM_WaveColumns);

void BM_RotozoomerStep(benchmark::State& state) {
    Scene& s = scene();
    for (auto _ : state) {
        s.zoomer->step();
        benchmark::DoNotOptimize(s.screen->cells);
    }
}
BENCHMARK(BM_RotozoomerStep);

}  // namespace
