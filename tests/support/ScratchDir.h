// A folder of a test's own, made fresh under $TMPDIR (else /tmp) with a unique name, and removed
// with everything in it when the object goes, also when an assertion ends the test early.
// Folders in it that a test made read-only (to make writes fail) are made writable again to go.
// keep() leaves it in place instead, for a test whose failure message points at files in it.
// Header only, so that test programs which link no support library can have one too.
#pragma once

#include <stdlib.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

class ScratchDir {
public:
    // prefix names the folder for whoever finds one left by a killed test: "salspura-<prefix>-XXXXXX".
    explicit ScratchDir(const std::string& prefix = "test") {
        const char* tmp = std::getenv("TMPDIR");
        std::string pattern =
            std::string(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp") + "/salspura-" + prefix + "-XXXXXX";
        if (mkdtemp(pattern.data()) != nullptr) path_ = pattern;
    }
    ~ScratchDir() {
        if (path_.empty() || kept_) return;
        namespace fs = std::filesystem;
        std::error_code ec;
        if (fs::remove_all(path_, ec) != static_cast<std::uintmax_t>(-1) && !ec) return;
        // Permissions given back top down: the iterator enters a folder only after it is listed.
        fs::permissions(path_, fs::perms::owner_all, fs::perm_options::add, ec);
        for (auto it = fs::recursive_directory_iterator(path_, ec); !ec && it != fs::recursive_directory_iterator();
             it.increment(ec))
            if (it->is_directory(ec)) fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ec);
        fs::remove_all(path_, ec);
    }
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;

    // The folder's absolute path, without a trailing slash; empty when it could not be made.
    const std::string& path() const { return path_; }
    // path() + "/" + name.
    std::string file(const std::string& name) const { return path_ + "/" + name; }
    // The folder and what is in it stay when the object goes: call it only on the way to a
    // failure that names a file in it, so that the user can look; a passing test leaves nothing.
    void keep() { kept_ = true; }

private:
    std::string path_;
    bool kept_ = false;
};
