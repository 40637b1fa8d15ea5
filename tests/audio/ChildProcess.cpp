/*
 * Starts a program with posix_spawnp. Its environment is ours, with the caller's entries
 * overriding any of the same name; stdin is /dev/null, stdout goes to a pipe or is appended to the
 * log, and stderr is appended to the log. running polls without blocking and records the exit
 * status once the child is reaped, while stop asks with SIGTERM and falls back to SIGKILL.
 * runProgram puts these together: it starts the child with captured output, drains the pipe every
 * 10 ms, and returns the status, or -1 if the child did not finish in time.
 */
#include "ChildProcess.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <thread>

extern char** environ;

namespace {

// Drops each inherited entry whose name an extra entry also sets, then appends the extras, so
// "HOME=/x" replaces our HOME while PATH stays as it was.
std::vector<std::string> mergedEnvironment(const std::vector<std::string>& extra) {
    std::vector<std::string> env;
    for (char** e = environ; *e != nullptr; ++e) {
        const std::string entry(*e);
        const std::string name = entry.substr(0, entry.find('='));
        bool replaced = false;
        for (const std::string& x : extra) replaced = replaced || x.substr(0, x.find('=')) == name;
        if (!replaced) env.push_back(entry);
    }
    env.insert(env.end(), extra.begin(), extra.end());
    return env;
}

// The pointers point into strings, which must outlive the result and must not be resized; the
// trailing null ends the list as exec expects.
std::vector<char*> pointers(std::vector<std::string>& strings) {
    std::vector<char*> out;
    for (std::string& s : strings) out.push_back(s.data());
    out.push_back(nullptr);
    return out;
}

}  // namespace

bool ChildProcess::start(const std::vector<std::string>& argv, const std::vector<std::string>& env,
                         bool captureOutput, const std::string& logPath) {
    // A reused object first ends any earlier child and closes its pipe.
    stop();
    closeOutput();
    // Copied because pointers needs non-const string data.
    std::vector<std::string> args = argv;
    std::vector<std::string> environment = mergedEnvironment(env);
    std::vector<char*> argp = pointers(args);
    std::vector<char*> envp = pointers(environment);
    int pipeFds[2] = {-1, -1};
    // O_CLOEXEC keeps both pipe ends out of the child, except the copy dup2 puts on fd 1.
    if (captureOutput && pipe2(pipeFds, O_CLOEXEC) != 0) return false;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    if (captureOutput) {
        posix_spawn_file_actions_adddup2(&actions, pipeFds[1], 1);
        posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
        posix_spawn_file_actions_addclose(&actions, pipeFds[1]);
    } else {
        posix_spawn_file_actions_addopen(&actions, 1, logPath.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
    }
    posix_spawn_file_actions_addopen(&actions, 2, logPath.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
    const int rc = posix_spawnp(&pid, argp[0], &actions, nullptr, argp.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    // The parent's write end is closed so that reads see end of file once the child exits.
    if (captureOutput) close(pipeFds[1]);
    if (rc != 0) {
        pid = -1;
        if (captureOutput) close(pipeFds[0]);
        return false;
    }
    output = captureOutput ? pipeFds[0] : -1;
    return true;
}

bool ChildProcess::running() {
    if (pid <= 0) return false;
    int status = 0;
    // Returns pid once the child is reaped and 0 while it runs; an error gives -1, which also
    // reads as not running.
    const pid_t r = waitpid(pid, &status, WNOHANG);
    if (r == pid) {
        pid = -1;
        // A child ended by a signal gets -1.
        exitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        return false;
    }
    return r == 0;
}

void ChildProcess::stop(int timeoutMs) {
    if (pid > 0) {
        kill(pid, SIGTERM);
        int status = 0;
        bool gone = false;
        // Polls every 10 ms, so the default 3000 ms allows about 300 checks.
        for (int waited = 0; waited < timeoutMs; waited += 10) {
            if (waitpid(pid, &status, WNOHANG) == pid) {
                gone = true;
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        if (!gone) {
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
        }
        // exitStatus is left as it was.
        pid = -1;
    }
}

void ChildProcess::closeOutput() {
    if (output >= 0) {
        close(output);
        output = -1;
    }
}

int runProgram(const std::vector<std::string>& argv, const std::vector<std::string>& env, int timeoutMs,
               std::string* output) {
    ChildProcess child;
    if (!child.start(argv, env, true, "/dev/null")) return -1;
    const int fd = child.outputFd();
    // Non-blocking, so a read on an empty pipe returns at once instead of stalling the timeout
    // count.
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
    std::string text;
    bool finished = false;
    // waited counts only the sleeps, not the time spent reading.
    for (int waited = 0; waited <= timeoutMs && !finished; waited += 10) {
        // Checked before the drain, so output written just before exit is still read in the last
        // pass.
        finished = !child.running();
        char buffer[4096];
        ssize_t n = 0;
        while ((n = read(fd, buffer, sizeof buffer)) > 0) text.append(buffer, static_cast<size_t>(n));
        if (!finished) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    // On timeout the child may still be running, and the destructor then stops it; the text read
    // so far is still handed back.
    const int status = finished ? child.exitStatus : -1;
    if (output) *output = text;
    return status;
}
