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
    // A leftover staging folder is emptied below, so it must be a real folder of ours: never
    // followed through a link, which would empty whatever folder the link names.
    lock_ = ::open(staging_.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (lock_ < 0) {
        const int why = errno;
        struct stat info {};
        if (lstat(staging_.c_str(), &info) == 0 && !S_ISDIR(info.st_mode)) {
            error = "refusing to use " + staging_ + ": it is " +
                    (S_ISLNK(info.st_mode) ? std::string("a symbolic link") : std::string("not a folder")) +
                    ", not the staging folder a recording leaves; remove it";
        } else {
            error = "cannot use " + staging_ + ": " + std::strerror(why);
        }
        discard();
        return false;
    }
    // A folder this run made is ours; a leftover one must be. (Under emscripten the process's
    // user id is a fixed 0 that says nothing about the files' owners.)
#ifdef __EMSCRIPTEN__
    const bool foreign = false;
#else
    struct stat info {};
    const bool foreign = !fresh && (fstat(lock_, &info) != 0 || info.st_uid != geteuid());
#endif
    if (foreign) {
        error = "refusing to use " + staging_ + ": it belongs to another user; remove it";
        close(lock_);
        lock_ = -1;
        discard();
        return false;
    }
    if (flock(lock_, LOCK_EX | LOCK_NB) != 0) {
        const bool busy = errno == EWOULDBLOCK;
        error = busy ? "another recording is writing into " + dir_ + " (" + staging_ + " is locked)"
                     : "cannot use " + staging_ + ": " + std::strerror(errno);
        close(lock_);
        lock_ = -1;
        // Someone else's staging folder is not ours to remove.
        if (!busy && fresh) rmdir(staging_.c_str());
        discard();
        return false;
    }
    if (!fresh) {
        // Left by a run that was killed outright: nothing in it was ever moved into place.
        // remove_all does not follow links, and the folder itself was opened without following.
        std::error_code ec;
        for (const auto& entry : fs::directory_iterator(staging_, ec)) fs::remove_all(entry.path(), ec);
    }
    return true;
}

bool RecordingFolder::commit(std::string& error) {
    std::vector<std::string> names;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(staging_, ec)) {
        const std::string name = entry.path().filename().string();
        if (name != kPreviousName) names.push_back(name);
    }
    std::sort(names.begin(), names.end());
    // Every target is checked before the first move: an output is a file, so whatever stands
    // under its name must be a file (or nothing) for the move to replace it.
    for (const std::string& name : names) {
        const std::string to = dir_ + "/" + name;
        struct stat info {};
        if (lstat(to.c_str(), &info) == 0 && S_ISDIR(info.st_mode)) {
            error = "cannot replace " + to + ": it is a folder; " + dir_ + " is unchanged";
            discard();
            return false;
        }
    }
    // The old files are moved aside rather than overwritten, so a move that fails half-way
    // can be undone: either every output is replaced or none is.
    const std::string previous = staging_ + "/" + kPreviousName;
    if (mkdir(previous.c_str(), 0700) != 0) {
        error = "cannot write into " + staging_ + ": " + std::strerror(errno) + "; " + dir_ + " is unchanged";
        discard();
        return false;
    }
    struct Moved {
        std::string name;
        bool hadOld;
    };
    std::vector<Moved> moved;
    for (const std::string& name : names) {
        const std::string from = staging_ + "/" + name;
        const std::string to = dir_ + "/" + name;
        const std::string aside = previous + "/" + name;
        struct stat info {};
        const bool hadOld = lstat(to.c_str(), &info) == 0;
        const bool ok = (!hadOld || std::rename(to.c_str(), aside.c_str()) == 0) &&
                        std::rename(from.c_str(), to.c_str()) == 0;
        if (!ok) {
            error = "cannot move " + from + " to " + to + ": " + std::strerror(errno);
            bool undone = !hadOld || lstat(aside.c_str(), &info) != 0 || std::rename(aside.c_str(), to.c_str()) == 0;
            for (auto it = moved.rbegin(); it != moved.rend(); ++it) {
                const std::string back = dir_ + "/" + it->name;
                undone = std::rename(back.c_str(), (staging_ + "/" + it->name).c_str()) == 0 && undone;
                if (it->hadOld) undone = std::rename((previous + "/" + it->name).c_str(), back.c_str()) == 0 && undone;
            }
            if (!undone) {
                // Never remove what could not be put back: the old files may be in there.
                error += "; the earlier files that could not be put back are in " + previous;
                close(lock_);
                lock_ = -1;
                return false;
            }
            error += "; " + dir_ + " is unchanged";
            discard();
            return false;
        }
        moved.push_back({name, hadOld});
    }
    fs::remove_all(previous, ec);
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
