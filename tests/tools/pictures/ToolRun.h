// Test helpers for the asset tools: run a program with arguments (no shell, through the shared
// child-process runner) and collect its exit status and everything it printed; scratch folders
// are tests/support/ScratchDir.
#pragma once

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tests/support/ChildProcess.h"
#include "tests/support/ScratchDir.h"

struct ToolResult {
    int exitCode = -1;   // the program's exit status, or -1 when it did not exit normally
    std::string output;  // stdout and stderr together
};

inline ToolResult runTool(const std::vector<std::string>& argv) {
    ToolResult result;
    const int status = runToEnd(argv, {}, 240000, &result.output);
    // A program ended by a signal did not exit normally.
    result.exitCode = status >= 128 ? -1 : status;
    return result;
}

inline std::string fileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void writeBytes(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary);
    out << bytes;
}
