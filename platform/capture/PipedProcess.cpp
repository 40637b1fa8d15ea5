/*
 * Runs a child program with a pipe on its stdin, its stdout on /dev/null and its stderr in an
 * unnamed temporary file, then streams bytes to it and reaps it. start() spawns the program in its
 * own process group with default handling for four signals, and ignores SIGPIPE in this process
 * until finish() restores the old action, so a child that stops reading makes write() fail instead
 * of ending the program. finish() closes the pipe so the child sees end of input, then waits and
 * keeps the exit status, or -1 with detail. errorOutput() reads the tail of the captured stderr.
 */
#include "platform/capture/PipedProcess.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

// The process environment, handed on to the child as it is.
extern char** environ;  // NOLINT(cppcoreguidelines-avoid-non-const-global-variables)

namespace {

// errorOutput returns at most this many of the last bytes of stderr.
constexpr long kErrorTail = 1000;

bool writeAll(int fd, const uint8_t* data, size_t size, int& err) {
    while (size > 0) {
        // write may take only part of the data, so the loop advances and retries, and an
        // interrupted call is retried too.
        const ssize_t n = ::write(fd, data, size);
        if (n < 0) {
            if (errno == EINTR) continue;
            err = errno;
            return false;
        }
        data += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

}  // namespace

bool onPath(const std::string& name) {
    const char* path = std::getenv("PATH");
    std::string dirs = path != nullptr ? path : "/usr/local/bin:/usr/bin:/bin";
    size_t start = 0;
    // The <= also tests the empty entry after a trailing colon. Empty entries mean the current
    // directory, so "/bin::/usr/bin" tests "/bin", "." and "/usr/bin".
    while (start <= dirs.size()) {
        size_t end = dirs.find(':', start);
        if (end == std::string::npos) end = dirs.size();
        const std::string dir = end > start ? dirs.substr(start, end - start) : ".";
        if (access((dir + "/" + name).c_str(), X_OK) == 0) return true;
        start = end + 1;
    }
    return false;
}

PipedProcess::~PipedProcess() {
    // finish() closes the pipe and reaps the child before the log closes, and std::tmpfile removes
    // its file on close.
    finish();
    if (log_ != nullptr) std::fclose(log_);
}

bool PipedProcess::start(const std::vector<std::string>& argv, std::string& error) {
    int fds[2];
    // With O_CLOEXEC on both ends, the child keeps only the stdin copy made by dup2, which does
    // not carry the flag. The parent's closing of fds[1] therefore reaches the child as end of
    // input.
    if (pipe2(fds, O_CLOEXEC) != 0) {
        error = std::string("cannot make a pipe: ") + std::strerror(errno);
        return false;
    }
    // If tmpfile or /dev/null cannot be opened, the child keeps this process's stderr or stdout
    // for that stream.
    log_ = std::tmpfile();
    const int devNull = open("/dev/null", O_WRONLY | O_CLOEXEC);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[0], STDIN_FILENO);
    if (devNull >= 0) posix_spawn_file_actions_adddup2(&actions, devNull, STDOUT_FILENO);
    if (log_ != nullptr) posix_spawn_file_actions_adddup2(&actions, fileno(log_), STDERR_FILENO);

    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t defaults;
    sigemptyset(&defaults);
    // A child inherits ignored dispositions, such as the SIGPIPE ignore set by an earlier start(),
    // so these four signals are reset to default. The child also gets its own process group.
    for (const int sig : {SIGPIPE, SIGINT, SIGTERM, SIGHUP}) sigaddset(&defaults, sig);
    sigset_t none;
    sigemptyset(&none);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setpgroup(&attributes, 0);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETPGROUP);

    std::vector<char*> args;
    args.reserve(argv.size() + 1);
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    // posix_spawnp searches PATH for args[0] and returns an error number instead of setting errno,
    // hence strerror(spawned).
    const int spawned = posix_spawnp(&pid_, args[0], &actions, &attributes, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    // The parent drops the read end so that only the child holds it.
    close(fds[0]);
    if (devNull >= 0) close(devNull);
    if (spawned != 0) {
        pid_ = -1;
        close(fds[1]);
        error = "cannot start " + argv[0] + ": " + std::strerror(spawned);
        return false;
    }
    input_ = fds[1];

    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    // The old action is kept for finish() to restore, and pipeIgnored_ records that a restore is
    // due.
    pipeIgnored_ = sigaction(SIGPIPE, &ignore, &oldPipeAction_) == 0;
    return true;
}

bool PipedProcess::write(const void* data, size_t size, std::string& error) {
    // After finish(), input_ is -1 and writes are refused.
    if (input_ < 0) {
        error = "the pipe is closed";
        return false;
    }
    int err = 0;
    if (writeAll(input_, static_cast<const uint8_t*>(data), size, err)) return true;
    error = std::strerror(err);
    return false;
}

int PipedProcess::finish() {
    if (input_ >= 0) {
        close(input_);
        input_ = -1;
    }
    if (pid_ > 0) {
        int status = 0;
        pid_t got = -1;
        do {
            got = waitpid(pid_, &status, 0);
        } while (got < 0 && errno == EINTR);
        pid_ = -1;
        if (got < 0) {
            // status_ is -1 when the wait failed or a signal ended the child, and the exit code
            // otherwise.
            status_ = -1;
            detail = std::string("lost track of it: ") + std::strerror(errno);
        } else if (WIFEXITED(status)) {
            status_ = WEXITSTATUS(status);
        } else {
            status_ = -1;
            detail = std::string("killed by signal ") + std::to_string(WTERMSIG(status)) + " (" +
                     strsignal(WTERMSIG(status)) + ")";
        }
    }
    if (pipeIgnored_) {
        sigaction(SIGPIPE, &oldPipeAction_, nullptr);
        pipeIgnored_ = false;
    }
    // A later call finds no pipe or pid left and returns the same status_.
    return status_;
}

std::string PipedProcess::errorOutput() const {
    if (log_ == nullptr) return "";
    std::fflush(log_);
    const int fd = fileno(log_);
    const off_t size = lseek(fd, 0, SEEK_END);
    if (size <= 0) return "";
    // For example, 2500 bytes of stderr are read from offset 1500.
    const off_t from = size > kErrorTail ? size - kErrorTail : 0;
    std::string text(static_cast<size_t>(size - from), '\0');
    // pread reads at an offset without moving the file position that the child also writes
    // through.
    const ssize_t n = pread(fd, text.data(), text.size(), from);
    text.resize(n > 0 ? static_cast<size_t>(n) : 0);
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' ')) text.pop_back();
    // When the text was cut at the front, the partial first line is dropped so it starts at a line
    // boundary.
    if (from > 0) {
        const size_t nl = text.find('\n');
        if (nl != std::string::npos) text.erase(0, nl + 1);
    }
    return text;
}
