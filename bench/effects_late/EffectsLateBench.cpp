// Per-frame cost of the sine bars, the particle fountain and the snake game, each drawing
// into a real screen; the fountain and the snake read a fixed calendar and scripted keys.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "effects/ParticleFountain.h"
#include "effects/Random.h"
#include "effects/SineBars.h"
#include "ports/Platform.h"
#include "screen/AsciiEngine.h"
#include "snake/SnakeGame.h"
#include "tests/support/Harness.h"

namespace {

// A fixed seed for the fountain, and an arrow key now and then, so the player's snake turns.
class TurningPlatform : public Harness {
public:
    TurningPlatform() { setCalendar(1700000000); }
    int16_t keyState(Key key) override { return (++turnReads % 7 == 0 && key == Key::Right) ? 1 : 0; }
    unsigned turnReads = 0;
};

// The generated panel when the build made one, else a plain frame written for the run.
std::string panelPicture() {
    const std::string built = std::string(SALSPURA_DATA_DIR) + "/snakeinterface.raw";
    if (std::filesystem::exists(built)) return built;
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / "salspura_bench_data";
    std::filesystem::create_directories(dir);
    const std::string path = (dir / "snakeinterface.raw").string();
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (f == nullptr) return path;
    for (int row = 0; row < 50; ++row) {
        for (int col = 0; col < 80; ++col) {
            const bool frame = col >= 49 || row == 0 || row == 49 || col == 0;
            std::fputc(frame ? 2 : 0, f);
        }
    }
    std::fclose(f);
    return path;
}

void BM_SineBarsFrame(benchmark::State& state) {
    auto screen = std::make_unique<AsciiEngine>(80, 50);
    SineBars bars(*screen);
    for (auto _ : state) {
        screen->clear();
        bars.drawBack(0);
        bars.drawBack(1);
        bars.drawFront(0);
        bars.drawFront(1);
        benchmark::DoNotOptimize(screen->cells);
    }
}
BENCHMARK(BM_SineBarsFrame);

void BM_ParticleFountainStep(benchmark::State& state) {
    TurningPlatform port;
    Random random;
    auto screen = std::make_unique<AsciiEngine>(80, 50);
    auto fountain = std::make_unique<ParticleFountain>(*screen, random, port);
    // Run until the pool holds its steady load before measuring.
    for (int i = 0; i < 64; ++i) fountain->step();
    for (auto _ : state) {
        screen->clear();
        fountain->step();
        benchmark::DoNotOptimize(screen->cells);
    }
    state.counters["live"] = fountain->liveCount;
}
BENCHMARK(BM_ParticleFountainStep);

void BM_ParticleFountainCreate(benchmark::State& state) {
    TurningPlatform port;
    Random random;
    auto screen = std::make_unique<AsciiEngine>(80, 50);
    for (auto _ : state) {
        auto fountain = std::make_unique<ParticleFountain>(*screen, random, port);
        benchmark::DoNotOptimize(fountain->order);
    }
}
BENCHMARK(BM_ParticleFountainCreate);

void BM_SnakeTick(benchmark::State& state) {
    TurningPlatform port;
    Random random;
    const bool player = state.range(0) != 0;
    auto screen = std::make_unique<AsciiEngine>(80, 50);
    auto snake = std::make_unique<SnakeGame>(*screen, random, port, panelPicture());
    int32_t time = 1;
    for (auto _ : state) {
        screen->clear();
        snake->tick(++time, player, true);
        benchmark::DoNotOptimize(screen->cells);
    }
    state.counters["highScore"] = snake->highScore;
}
BENCHMARK(BM_SnakeTick)->Arg(0)->Arg(1)->ArgName("player");

void BM_SnakeLongBody(benchmark::State& state) {
    TurningPlatform port;
    Random random;
    auto screen = std::make_unique<AsciiEngine>(80, 50);
    auto snake = std::make_unique<SnakeGame>(*screen, random, port, panelPicture());
    // A long snake folded in rows 2..47: every open-cell test walks the whole body.
    const int length = static_cast<int>(state.range(0));
    for (int i = 0; i < length; ++i) {
        const int row = 47 - i / 46;
        const int col = (row % 2 == 0) ? 2 + i % 46 : 47 - i % 46;
        snake->body[i] = SnakePoint{static_cast<int16_t>(col), static_cast<int16_t>(row)};
    }
    snake->length = length;
    for (auto _ : state) {
        snake->food = SnakePoint{1, 1};
        bool ok = snake->autopilot();
        snake->drawSnake(true);
        benchmark::DoNotOptimize(ok);
    }
}
BENCHMARK(BM_SnakeLongBody)->Arg(5)->Arg(200)->Arg(2000);

}  // namespace
