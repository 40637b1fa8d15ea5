// A program run by a test: started from an argument vector with a chosen environment (entries
// "NAME=value" replace ours, "NAME" alone removes it), standard input from /dev/null, standard
// output and error into files, stopped only by its own process id.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

class ProgramRun {
public:
    ProgramRun() = default;
    ~ProgramRun() { stop(); }
    ProgramRun(const ProgramRun&) = delete;
    ProgramRun& operator=(const ProgramRun&) = delete;

    bool start(const std::vector<std::string>& argv, const std::vector<std::string>& env, const std::string& outPath,
               const std::string& errPath);
    // True while it runs; once it has ended, exitStatus holds its status (128 + signal when
    // a signal ended it).
    bool running();
    // Waits at most timeoutMs for the end; false if it still runs.
    bool waitEnd(int timeoutMs);
    void signal(int sig);
    // SIGTERM, then SIGKILL after a grace period; reaps it.
    void stop();
    pid_t id() const { return pid_; }
    int exitStatus = -1;

private:
    pid_t pid_ = -1;
};

// Runs argv to its end (at most timeoutMs); the exit status, -1 when it could not run or
// took too long. Standard output and error go to output when given.
int runToEnd(const std::vector<std::string>& argv, const std::vector<std::string>& env, int timeoutMs,
             std::string* output = nullptr);

std::string readWholeFile(const std::string& path);
