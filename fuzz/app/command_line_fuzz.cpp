// Fuzz target: any words on the command line (the input split at NUL bytes). Parsing must
// succeed with options inside their documented ranges, or fail with a message; never crash.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/CommandLine.h"

namespace {

void check(bool ok) {
    if (!ok) std::abort();
}

bool plainNumber(const std::string& text) {
    size_t i = !text.empty() && text[0] == '-' ? 1 : 0;
    if (i == text.size()) return false;
    for (; i < text.size(); ++i)
        if (text[i] < '0' || text[i] > '9') return false;
    return true;
}

// A delay taken as written: a plain number from -1 to the longest wait. Anything else (words,
// fractions, other negatives, more than an hour) is read or clamped, with a warning.
bool delayAsWritten(const std::string& text) {
    if (!plainNumber(text)) return false;
    const bool negative = text[0] == '-';
    const size_t first = text.find_first_not_of('0', negative ? 1 : 0);
    if (first == std::string::npos) return true;  // zero, however it is written
    const std::string digits = text.substr(first);
    if (digits.size() > 4) return false;
    const int value = std::stoi(digits);
    return negative ? value == 1 : value <= kMaxStartDelay;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<std::string> words(1, "salspura");
    std::string word;
    for (size_t i = 0; i < size && words.size() < 64; ++i) {
        if (data[i] == 0) {
            words.push_back(word);
            word.clear();
        } else {
            word += static_cast<char>(data[i]);
        }
    }
    if (!word.empty()) words.push_back(word);
    std::vector<const char*> argv;
    for (const std::string& w : words) argv.push_back(w.c_str());

    Options options;
    std::string error;
    const bool ok = parseCommandLine(static_cast<int>(argv.size()), argv.data(), options, error);
    if (!ok) {
        check(!error.empty());
        return 0;
    }
    check(options.scale >= 1 && options.scale <= 8);
    check(options.startBeat >= 0 && options.startBeat <= 600);
    if (options.endFrame == -1) {
        check(options.firstFrame == 0);
    } else {
        check(options.record);
        check(options.firstFrame >= 0 && options.firstFrame < options.endFrame);
        check(options.endFrame <= kMaxRecordFrames);
    }
    for (const std::string& f : options.formats)
        check(f == "cells" || f == "png" || f == "mp4" || f == "cast" || f == "xb");
    check(options.warnings.size() <= 1);
    for (const std::string& p : options.positionals) check(startDelayWarning(p).empty() == delayAsWritten(p));
    return 0;
}
