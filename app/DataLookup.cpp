#include "app/DataLookup.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <optional>

#include "app/CommandLine.h"
#include "images/DataSearch.h"
#include "images/PictureManifest.h"

namespace {

std::optional<std::string> environment(const char* name) {
    const char* value = std::getenv(name);
    if (value == nullptr) return std::nullopt;
    return std::string(value);
}

// The running program's own file, symlinks resolved; empty when /proc is not there.
std::string executablePath() {
    std::string path(4096, '\0');
    const ssize_t length = readlink("/proc/self/exe", path.data(), path.size());
    if (length <= 0 || static_cast<size_t>(length) >= path.size()) return "";
    path.resize(static_cast<size_t>(length));
    return path;
}

}  // namespace

std::vector<std::string> showDataFiles() {
    std::vector<std::string> names{kMusicFile};
    for (const PictureInfo& picture : showPictures()) names.emplace_back(picture.name);
    return names;
}

bool chooseDataDir(Options& options) {
    if (options.dataDir.empty()) {
        const DataSearchInput input{executablePath(), environment("SALSPURA_DATA"), environment("XDG_DATA_DIRS")};
        const std::vector<std::string> needed = showDataFiles();
        const DataSearchResult found = findDataFolder(
            dataPlaces(input), [&needed](const std::string& folder) { return missingFiles(folder, needed); });
        if (found.folder.empty()) {
            std::fprintf(stderr, "salspura: %s\n", found.error.c_str());
            return false;
        }
        options.dataDir = found.folder;
    }
    return true;
}
