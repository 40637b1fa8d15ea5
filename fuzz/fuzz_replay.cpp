// Runs a fuzz target without libFuzzer: on the files named on the command line, then on a
// fixed series of random inputs, so compilers without libFuzzer still exercise it.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

int main(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        std::ifstream in(argv[i], std::ios::binary);
        std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        LLVMFuzzerTestOneInput(bytes.data(), bytes.size());
    }
    uint32_t state = 20261216u;
    auto next = [&state] {
        state = state * 1664525u + 1013904223u;
        return static_cast<uint8_t>(state >> 24);
    };
    const int runs = 3000;
    for (int run = 0; run < runs; ++run) {
        std::vector<uint8_t> bytes(static_cast<size_t>(next()) * (1 + run % 16));
        // Mostly escape-sequence material, so the parsers get past their first byte.
        const uint8_t alphabet[] = {0x1B, '[', 'O', ';', ':', '?', '~', 'u', 'A', 'E', '1', '5', '2', '7', 0x03, 0x1A};
        for (uint8_t& b : bytes) b = next() % 2 ? alphabet[next() % sizeof alphabet] : next();
        LLVMFuzzerTestOneInput(bytes.data(), bytes.size());
    }
    std::printf("%d files and %d random inputs, no failure\n", argc - 1, runs);
    return 0;
}
