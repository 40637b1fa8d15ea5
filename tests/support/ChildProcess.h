// A program run by a test: started from an argument vector (argv[0] looked up on PATH) with a
// chosen environment (entries "NAME=value" replace ours, "NAME" alone removes it), standard
// input from /dev/null, and its output in files or on a pipe. Stopped only by its own pid.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

class ChildProcess {
public:
    ChildProcess() = default;
    ~ChildProcess() {
        stop();
        closeOutput();
    }
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    // Standard output into outPath and standard error into errPath (both emptied first; the
    // same path takes both, in order).
    bool start(const std::vector<std::string>& argv, const std::vector<std::string>& env, const std::string& outPath,
               const std::string& errPath);
    // Standard output on a pipe read from outputFd(), standard error appended to errPath.
    bool startPiped(const std::vector<std::string>& argv, const std::vector<std::string>& env,
                    const std::string& errPath);
    // True while it runs; once it has ended, exitStatus holds its status (128 + signal when
    // a signal ended it).
    bool running();
    // Waits at most timeoutMs for the end; false if it still runs.
    bool waitEnd(int timeoutMs);
    void signal(int sig);
    // SIGTERM, then SIGKILL if it has not gone within timeoutMs; reaps it. The output pipe
    // stays open so a reader can drain it to its end.
    void stop(int timeoutMs = 3000);
    void closeOutput();
    pid_t id() const { return pid_; }
    int outputFd() const { return output_; }
    int exitStatus = -1;
    // Set before start: the folder the program starts in (empty: ours), and whether env is
    // the program's whole environment instead of changes to ours.
    std::string workDir;
    bool onlyGivenEnvironment = false;

private:
    bool spawn(const std::vector<std::string>& argv, const std::vector<std::string>& env, const std::string& outPath,
               const std::string& errPath, bool piped);

    pid_t pid_ = -1;
    int output_ = -1;
};

// Runs argv to its end (at most timeoutMs); the exit status, -1 when it could not run or
// took too long. Standard output and error, interleaved, go to output when given.
int runToEnd(const std::vector<std::string>& argv, const std::vector<std::string>& env, int timeoutMs,
             std::string* output = nullptr);

// Runs argv to its end (at most timeoutMs) with standard output discarded; the exit status
// (-1 as for runToEnd) and standard error. workDir and a whole environment as in ChildProcess.
struct RunResult {
    int status = -1;
    std::string err;
};
RunResult runForErrors(const std::vector<std::string>& argv, const std::vector<std::string>& env, int timeoutMs,
                       const std::string& workDir = "", bool onlyGivenEnvironment = false);

std::string readWholeFile(const std::string& path);
