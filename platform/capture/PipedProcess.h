// A child program started from an argument vector (never a shell) with a pipe to its standard
// input, its standard output thrown away and its standard error kept in a temporary file for
// the error message. It runs in its own process group, so a Ctrl+C at the terminal reaches only
// us and we decide how it ends. SIGPIPE is ignored while it runs, so a child that dies shows up
// as a failed write instead of killing us.
#pragma once

#include <sys/types.h>

#include <csignal>
#include <cstdio>
#include <string>
#include <vector>

class PipedProcess {
public:
    PipedProcess() = default;
    PipedProcess(const PipedProcess&) = delete;
    PipedProcess& operator=(const PipedProcess&) = delete;
    ~PipedProcess();

    // Starts argv[0] found on PATH; false with error set.
    bool start(const std::vector<std::string>& argv, std::string& error);
    // Writes all size bytes; false with error set when the child stopped reading.
    bool write(const void* data, size_t size, std::string& error);
    // Closes the pipe and waits; the exit status, or -1 when it did not exit normally
    // (signal in detail). Idempotent.
    int finish();
    bool running() const { return pid_ > 0; }
    // The last lines the child wrote to its standard error (at most about 1000 bytes).
    std::string errorOutput() const;
    std::string detail;

private:
    pid_t pid_ = -1;
    int input_ = -1;
    std::FILE* log_ = nullptr;
    int status_ = -1;
    struct sigaction oldPipeAction_ {};
    bool pipeIgnored_ = false;
};

// True when name is an executable file in one of PATH's folders.
bool onPath(const std::string& name);
