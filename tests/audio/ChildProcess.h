// A program the test starts and stops itself: spawned with extra environment variables and
// optionally its standard output on a pipe, stopped by its own pid only.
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

    // argv[0] is looked up on PATH; env entries are "NAME=value" added to ours. With
    // captureOutput the child's stdout is readable from outputFd(); its stderr goes to logPath.
    bool start(const std::vector<std::string>& argv, const std::vector<std::string>& env, bool captureOutput,
               const std::string& logPath);
    // SIGTERM, then SIGKILL if it has not gone within timeoutMs; reaps it. The output pipe
    // stays open so a reader can drain it to its end.
    void stop(int timeoutMs = 3000);
    void closeOutput();
    // True while the child has not exited; once it has, exitStatus holds its status.
    bool running();
    int exitStatus = -1;
    pid_t id() const { return pid; }
    int outputFd() const { return output; }

private:
    pid_t pid = -1;
    int output = -1;
};

// Runs a program to its end (at most timeoutMs) and gives its exit status, -1 on failure.
int runProgram(const std::vector<std::string>& argv, const std::vector<std::string>& env, int timeoutMs,
               std::string* output);
