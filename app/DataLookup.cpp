#include "app/DataLookup.h"

#include <sys/stat.h>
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

namespace {

// Pictures longer than the show reads are drawn from their first bytes; the rest is most
// likely a picture saved at the wrong size, so say so rather than draw it silently.
void warnLongPictures(const std::string& folder) {
    for (const PictureInfo& picture : showPictures()) {
        const std::string path = folder + "/" + picture.name;
        struct stat info {};
        const long long needed = static_cast<long long>(picture.width) * picture.height;
        if (stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode) || info.st_size <= needed) continue;
        std::fprintf(stderr,
                     "salspura: warning: %s holds %lld bytes, %lld more than %d x %d; the rest is not drawn\n",
                     path.c_str(), static_cast<long long>(info.st_size), static_cast<long long>(info.st_size) - needed,
                     picture.width, picture.height);
    }
}

}  // namespace

bool chooseDataDir(Options& options) {
    if (!options.dataDir.empty()) {
        struct stat info {};
        if (stat(options.dataDir.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) {
            const bool exists = lstat(options.dataDir.c_str(), &info) == 0;
            std::fprintf(stderr, "salspura: --data %s: %s\n", options.dataDir.c_str(),
                         exists ? "not a folder" : "the folder does not exist");
            return false;
        }
        warnLongPictures(options.dataDir);
        return true;
    }
    const DataSearchInput input{executablePath(), environment("SALSPURA_DATA"), environment("XDG_DATA_DIRS")};
    const std::vector<std::string> needed = showDataFiles();
    const auto probe = [&needed](const std::string& folder) { return missingFiles(folder, needed); };
    // A folder named on purpose that will not do is told before another one is taken.
    if (input.ownVariable && !input.ownVariable->empty()) {
        const std::string reason = probe(*input.ownVariable);
        if (!reason.empty())
            std::fprintf(stderr, "salspura: warning: SALSPURA_DATA=%s cannot be used (%s); looking elsewhere\n",
                         input.ownVariable->c_str(), reason.c_str());
    }
    const DataSearchResult found = findDataFolder(dataPlaces(input), probe);
    if (found.folder.empty()) {
        std::fprintf(stderr, "salspura: %s\n", found.error.c_str());
        return false;
    }
    options.dataDir = found.folder;
    warnLongPictures(options.dataDir);
    return true;
}
