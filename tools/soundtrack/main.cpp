// Renders the show's soundtrack and encodes it: salspura_soundtrack OUTPUT.mp3
#include <chrono>
#include <cmath>
#include <cstdio>
#include <string>

#include "tools/soundtrack/Arrangement.h"
#include "tools/soundtrack/Mp3Writer.h"
#include "tools/soundtrack/Renderer.h"

int main(int argc, char** argv) {
    // Exactly one argument, the output path, is required; a usage error exits with 2 and an
    // encoding failure exits with 1.
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUTPUT.mp3\n", argv[0]);
        return 2;
    }
    using Clock = std::chrono::steady_clock;
    const auto began = Clock::now();
    const soundtrack::Score score = soundtrack::composeSoundtrack();
    // The whole song is rendered into one buffer, from sample 0 to kSongSamples, before anything
    // is encoded.
    const std::vector<float> samples = soundtrack::renderSection(score, 0, soundtrack::kSongSamples);
    const auto rendered = Clock::now();

    // The absolute peak is used only for the report below.
    float peak = 0.0f;
    for (float s : samples) peak = std::fmax(peak, std::fabs(s));
    std::string error;
    if (!soundtrack::writeMp3(argv[1], samples, error)) {
        std::fprintf(stderr, "salspura_soundtrack: %s\n", error.c_str());
        return 1;
    }
    const auto encoded = Clock::now();
    // Turns two steady_clock readings into whole milliseconds.
    const auto ms = [](auto a, auto b) {
        return static_cast<long long>(std::chrono::duration_cast<std::chrono::milliseconds>(b - a).count());
    };
    // Flooring the peak at 1e-9 keeps log10 finite, so a silent render reports -180 dBFS.
    std::printf("soundtrack: %zu events, %.1f s, peak %.2f dBFS, rendered in %lld ms, encoded in %lld ms\n",
                score.events.size(), static_cast<double>(soundtrack::kSongSamples) / soundtrack::kSampleRate,
                20.0 * std::log10(std::fmax(peak, 1e-9f)), ms(began, rendered), ms(rendered, encoded));
    return 0;
}
