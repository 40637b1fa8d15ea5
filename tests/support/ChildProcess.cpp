/*
 * Starts, watches and ends a test's child program with posix_spawnp. spawn builds the argument and
 * environment arrays, reads standard input from /dev/null, sends the outputs to files or a pipe,
 * resets every signal and records the pid. running reaps the child with a non-blocking waitpid and
 * fills exitStatus, waitEnd polls it every 10 ms, and stop moves from SIGTERM to SIGKILL. runToEnd
 * and runForErrors wrap one whole run around a scratch folder that holds the captured output until
 * they return.
 */
#include "tests/support/ChildProcess.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <thread>

#include "tests/support/ScratchDir.h"

extern char** environ;

namespace {

// Keeps each of our entries whose name no change mentions, then appends the changes that contain
// '='. A bare NAME therefore only removes: {"HOME=/x", "LANG"} replaces HOME and drops LANG.
std::vector<std::string> environment(const std::vector<std::string>& changes) {
    std::vector<std::string> env;
    for (char** e = environ; *e != nullptr; ++e) {
        const std::string entry(*e);
        const std::string name = entry.substr(0, entry.find('='));
        bool changed = false;
        for (const std::string& c : changes) changed = changed || c.substr(0, c.find('=')) == name;
        if (!changed) env.push_back(entry);
    }
    for (const std::string& c : changes)
        if (c.find('=') != std::string::npos) env.push_back(c);
    return env;
}

// The pointers point into the strings' buffers, so the strings must outlive the result and stay
// unresized. The final nullptr ends the array as exec expects.
std::vector<char*> pointers(std::vector<std::string>& strings) {
    std::vector<char*> out;
    for (std::string& s : strings) out.push_back(s.data());
    out.push_back(nullptr);
    return out;
}

}  // namespace

bool ChildProcess::spawn(const std::vector<std::string>& argv, const std::vector<std::string>& env,
                         const std::string& outPath, const std::string& errPath, bool piped) {
    // Any earlier child is ended and its pipe closed, so one object runs at most one program. A
    // failed spawn leaves exitStatus at -1.
    stop();
    closeOutput();
    exitStatus = -1;
    std::vector<std::string> args = argv;
    std::vector<std::string> envs = onlyGivenEnvironment ? env : environment(env);
    std::vector<char*> argp = pointers(args);
    std::vector<char*> envp = pointers(envs);
    int pipeFds[2] = {-1, -1};
    // With O_CLOEXEC, the pipe reaches the child only through the dup2 onto descriptor 1.
    if (piped && pipe2(pipeFds, O_CLOEXEC) != 0) return false;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    if (piped) {
        posix_spawn_file_actions_adddup2(&actions, pipeFds[1], 1);
        posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
    } else {
        posix_spawn_file_actions_addopen(&actions, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        // When both outputs share one path, descriptor 2 copies descriptor 1 and so shares its
        // file offset. The two streams then interleave in order instead of overwriting each other.
        if (errPath == outPath)
            posix_spawn_file_actions_adddup2(&actions, 1, 2);
        else
            posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    }
    // After the outputs are opened, so relative output paths stay relative to our folder.
    if (!workDir.empty()) posix_spawn_file_actions_addchdir_np(&actions, workDir.c_str());
    // Every signal at its default and none blocked, whatever the test runner left us (a runner
    // that ignores SIGPIPE or SIGINT would otherwise hand that on to the program under test).
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t all;
    sigset_t none;
    sigfillset(&all);
    sigemptyset(&none);
    posix_spawnattr_setsigdefault(&attributes, &all);
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);
    const int rc = posix_spawnp(&pid_, argp[0], &actions, &attributes, argp.data(), envp.data());
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    // The parent's write end is closed, so the reader sees end-of-file once the child and its
    // copies exit.
    if (piped) close(pipeFds[1]);
    if (rc != 0) {
        pid_ = -1;
        if (piped) close(pipeFds[0]);
        return false;
    }
    output_ = piped ? pipeFds[0] : -1;
    return true;
}

bool ChildProcess::start(const std::vector<std::string>& argv, const std::vector<std::string>& env,
                         const std::string& outPath, const std::string& errPath) {
    return spawn(argv, env, outPath, errPath, false);
}

bool ChildProcess::startPiped(const std::vector<std::string>& argv, const std::vector<std::string>& env,
                              const std::string& errPath) {
    return spawn(argv, env, "", errPath, true);
}

bool ChildProcess::running() {
    if (pid_ <= 0) return false;
    int status = 0;
    // Only a return equal to the pid means the child ended and was reaped.
    if (waitpid(pid_, &status, WNOHANG) != pid_) return true;
    pid_ = -1;
    // A signal is reported as 128 plus its number, so SIGKILL (9) gives 137.
    exitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return false;
}

bool ChildProcess::waitEnd(int timeoutMs) {
    // The check runs before any sleep, so a child already gone returns at once. The timeout counts
    // 10 ms sleeps rather than measured time.
    for (int waited = 0; running(); waited += 10) {
        if (waited >= timeoutMs) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

void ChildProcess::signal(int sig) {
    if (pid_ > 0) kill(pid_, sig);
}

void ChildProcess::stop(int timeoutMs) {
    // running() also reaps, so a child that has already ended is never signalled.
    if (!running()) return;
    kill(pid_, SIGTERM);
    if (waitEnd(timeoutMs)) return;
    kill(pid_, SIGKILL);
    waitEnd(timeoutMs);
}

void ChildProcess::closeOutput() {
    if (output_ >= 0) {
        close(output_);
        output_ = -1;
    }
}

int runToEnd(const std::vector<std::string>& argv, const std::vector<std::string>& env, int timeoutMs,
             std::string* output) {
    // The output goes to a file in a folder of its own, removed however this returns.
    const ScratchDir scratch("run");
    if (scratch.path().empty()) return -1;
    const std::string name = scratch.file("output");
    ChildProcess run;
    int status = -1;
    // Both outputs go to the same file, interleaved. A run that times out keeps status -1 and is
    // killed by stop.
    if (run.start(argv, env, name, name)) {
        if (run.waitEnd(timeoutMs)) status = run.exitStatus;
        run.stop();
    }
    if (output != nullptr) *output = readWholeFile(name);
    return status;
}

RunResult runForErrors(const std::vector<std::string>& argv, const std::vector<std::string>& env, int timeoutMs,
                       const std::string& workDir, bool onlyGivenEnvironment) {
    RunResult result;
    const ScratchDir scratch("err");
    if (scratch.path().empty()) return result;
    const std::string name = scratch.file("stderr");
    ChildProcess run;
    run.workDir = workDir;
    run.onlyGivenEnvironment = onlyGivenEnvironment;
    // Standard output is discarded and only standard error is kept.
    if (run.start(argv, env, "/dev/null", name)) {
        if (run.waitEnd(timeoutMs)) result.status = run.exitStatus;
        run.stop();
    }
    result.err = readWholeFile(name);
    return result;
}

// A file that cannot be opened yields an empty string.
std::string readWholeFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}
