/*
 * Keeps one data folder for the process, "data" until set, and joins names onto it with a slash.
 */
#include "images/DataPath.h"

namespace {
std::string& folder() {
    static std::string dir = "data";
    return dir;
}
}  // namespace

void setDataDir(const std::string& dir) { folder() = dir.empty() ? std::string(".") : dir; }

const std::string& dataDir() { return folder(); }

std::string dataPath(const std::string& name) { return folder() + "/" + name; }
