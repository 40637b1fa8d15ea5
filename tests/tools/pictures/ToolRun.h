// Test helpers for the asset tools: run a program with arguments (no shell, through the shared
// child-process runner) and collect its exit status and everything it printed, and a scratch
// folder removed when done.
#pragma once

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tests/support/ChildProcess.h"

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

class ScratchDir {
public:
    ScratchDir() {
        std::string pattern = (std::filesystem::temp_directory_path() / "salspura-test-XXXXXX").string();
        path = mkdtemp(pattern.data()) != nullptr ? pattern : std::string();
    }
    ~ScratchDir() {
        std::error_code ec;
        if (!path.empty()) {
            std::filesystem::remove_all(path, ec);
        }
    }
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;

    std::string file(const std::string& name) const { return path + "/" + name; }

    std::string path;
};

inline std::string fileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void writeBytes(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary);
    out << bytes;
}
