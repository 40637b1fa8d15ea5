// A folder of a test's own, made fresh under $TMPDIR (else /tmp) with a unique name, and removed
// with everything in it when the object goes, also when an assertion ends the test early.
#pragma once

#include <string>

class ScratchDir {
public:
    // prefix names the folder for whoever finds one left by a killed test: "salspura-<prefix>-XXXXXX".
    explicit ScratchDir(const std::string& prefix = "test");
    ~ScratchDir();
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;

    // The folder's absolute path, without a trailing slash; empty when it could not be made.
    const std::string& path() const { return path_; }
    // path() + "/" + name.
    std::string file(const std::string& name) const { return path_ + "/" + name; }

private:
    std::string path_;
};
