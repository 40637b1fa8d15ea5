// The folder a recording goes into, kept unchanged until the run ends well: every output is
// written into a hidden staging folder inside it (DIR/.recording.partial, under the outputs'
// own names) and moved into place by commit(); discard() leaves DIR as it was found. One run
// at a time: the staging folder is locked while a run writes into it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class RecordingFolder {
public:
    static constexpr const char* kStagingName = ".recording.partial";
    // Inside the staging folder during commit(): the files the outputs replace, until all moved.
    static constexpr const char* kPreviousName = ".previous";

    explicit RecordingFolder(std::string dir);
    ~RecordingFolder();
    RecordingFolder(const RecordingFolder&) = delete;
    RecordingFolder& operator=(const RecordingFolder&) = delete;

    // DIR is a folder we may write into, or the nearest folder that exists above it is one we
    // may create it in (tried with a probe folder that is removed at once). False with error set.
    bool check(std::string& error) const;
    // Bytes free for us on DIR's file system (or the folder it will be made in); -1 unknown.
    int64_t freeBytes() const;
    // Creates DIR when missing and the staging folder, made fresh or, when a killed run left
    // one, reused only if it is a real folder (not a link) owned by us; false with error set
    // (nothing left).
    bool open(std::string& error);
    // Where the outputs are written until commit().
    const std::string& staging() const { return staging_; }
    // Moves everything staged into DIR, replacing files of the same names, all or none: on
    // false (error set) DIR is as it was and the staging folder is gone.
    bool commit(std::string& error);
    // Removes what was staged, and DIR itself when this run created it.
    void discard();

    // Frame files (frame_NNNNNN.png or .xb) in DIR that a run writing frames first..end-1 in
    // the given extensions did not write, sorted by name.
    std::vector<std::string> strayFrameFiles(int64_t first, int64_t end,
                                             const std::vector<std::string>& extensions) const;

private:
    std::string dir_;
    std::string staging_;
    std::vector<std::string> created_;
    int lock_ = -1;
};
