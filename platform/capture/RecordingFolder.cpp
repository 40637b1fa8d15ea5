#include "platform/capture/RecordingFolder.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>

namespace fs = std::filesystem;

namespace {

// The nearest folder at or above path that exists ("." for a relative path with none).
std::string existingAncestor(const std::string& path) {
    fs::path p(path);
    for (;;) {
        struct stat info {};
        if (stat(p.string().c_str(), &info) == 0) return p.string();
        const fs::path up = p.parent_path();
        if (up.empty()) return ".";
        if (up == p) return p.string();
        p = up;
    }
}

// Root passes every permission check, so make and remove a folder to be sure; errno on failure.
bool canMakeFolderIn(const std::string& dir) {
    std::string probe = dir + "/.recording-probe-XXXXXX";
    if (mkdtemp(probe.data()) == nullptr) return false;
    rmdir(probe.c_str());
    return true;
}

bool isFrameFile(const std::string& name, int64_t& index, std::string& extension) {
    if (name.compare(0, 6, "frame_") != 0) return false;
    size_t i = 6;
    int64_t n = 0;
    while (i < name.size() && name[i] >= '0' && name[i] <= '9' && i < 24) n = n * 10 + (name[i++] - '0');
    if (i < 12 || i >= name.size() || name[i] != '.') return false;
    extension = name.substr(i + 1);
    if (extension != "png" && extension != "xb") return false;
    index = n;
    return true;
}

}  // namespace

RecordingFolder::RecordingFolder(std::string dir) : dir_(std::move(dir)) {
    staging_ = dir_ + "/" + kStagingName;
}

RecordingFolder::~RecordingFolder() {
    if (lock_ >= 0) close(lock_);
}

bool RecordingFolder::check(std::string& error) const {
    struct stat info {};
    if (stat(dir_.c_str(), &info) == 0) {
        if (!S_ISDIR(info.st_mode)) {
            error = "cannot create the folder " + dir_ + ": a file of that name is in the way";
            return false;
        }
        if (access(dir_.c_str(), W_OK | X_OK) != 0 || !canMakeFolderIn(dir_)) {
            error = "cannot write into the folder " + dir_ + ": " + std::strerror(errno);
            return false;
        }
        return true;
    }
    if (errno != ENOENT) {
        error = "cannot create the folder " + dir_ + ": " + std::strerror(errno);
        return false;
    }
    const std::string above = existingAncestor(dir_);
    if (stat(above.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) {
        error = "cannot create the folder " + dir_ + ": " + above + " is not a folder";
        return false;
    }
    if (access(above.c_str(), W_OK | X_OK) != 0 || !canMakeFolderIn(above)) {
        error = "cannot create the folder " + dir_ + ": " + above + ": " + std::strerror(errno);
        return false;
    }
    return true;
}

int64_t RecordingFolder::freeBytes() const {
    struct statvfs fsInfo {};
    if (statvfs(existingAncestor(dir_).c_str(), &fsInfo) != 0) return -1;
    return static_cast<int64_t>(fsInfo.f_bavail) * static_cast<int64_t>(fsInfo.f_frsize);
}

bool RecordingFolder::open(std::string& error) {
    // Made one level at a time, so that discard() removes exactly the folders this run made.
    std::vector<fs::path> missing;
    for (fs::path p(dir_); !p.empty() && !fs::exists(p); p = p.parent_path()) {
        missing.push_back(p);
        if (p.parent_path() == p) break;
    }
    for (auto it = missing.rbegin(); it != missing.rend(); ++it) {
        if (mkdir(it->string().c_str(), 0777) == 0) {
            created_.push_back(it->string());
        } else if (errno != EEXIST) {
            error = "cannot create the folder " + dir_ + ": " + std::strerror(errno);
            discard();
            return false;
        }
    }
    const bool fresh = mkdir(staging_.c_str(), 0777) == 0;
    if (!fresh && errno != EEXIST) {
        error = "cannot write into the folder " + dir_ + ": " + std::strerror(errno);
        discard();
        return false;
    }
    lock_ = ::open(staging_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (lock_ < 0 || flock(lock_, LOCK_EX | LOCK_NB) != 0) {
        const bool busy = errno == EWOULDBLOCK;
        error = busy ? "another recording is writing into " + dir_ + " (" + staging_ + " is locked)"
                     : "cannot use " + staging_ + ": " + std::strerror(errno);
        if (lock_ >= 0) close(lock_);
        lock_ = -1;
        // Someone else's staging folder is not ours to remove.
        if (!busy && fresh) rmdir(staging_.c_str());
        return false;
    }
    if (!fresh) {
        // Left by a run that was killed outright: nothing in it was ever moved into place.
        std::error_code ec;
        for (const auto& entry : fs::directory_iterator(staging_, ec)) fs::remove_all(entry.path(), ec);
    }
    return true;
}

bool RecordingFolder::commit(std::string& error) {
    std::vector<std::string> names;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(staging_, ec)) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    for (const std::string& name : names) {
        const std::string from = staging_ + "/" + name;
        const std::string to = dir_ + "/" + name;
        if (std::rename(from.c_str(), to.c_str()) != 0) {
            error = "cannot move " + from + " to " + to + ": " + std::strerror(errno) + " (the rest stays in " +
                    staging_ + ")";
            return false;
        }
    }
    if (lock_ >= 0) close(lock_);
    lock_ = -1;
    rmdir(staging_.c_str());
    return true;
}

void RecordingFolder::discard() {
    std::error_code ec;
    if (lock_ >= 0) {
        fs::remove_all(staging_, ec);
        close(lock_);
        lock_ = -1;
    }
    for (auto it = created_.rbegin(); it != created_.rend(); ++it) rmdir(it->c_str());
    created_.clear();
}

std::vector<std::string> RecordingFolder::strayFrameFiles(int64_t first, int64_t end,
                                                          const std::vector<std::string>& extensions) const {
    std::vector<std::string> stray;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(dir_, ec)) {
        const std::string name = entry.path().filename().string();
        int64_t index = 0;
        std::string extension;
        if (!isFrameFile(name, index, extension)) continue;
        const bool ours = index >= first && index < end &&
                          std::find(extensions.begin(), extensions.end(), extension) != extensions.end();
        if (!ours) stray.push_back(name);
    }
    std::sort(stray.begin(), stray.end());
    return stray;
}
