#include "platform/terminal/SignalWatch.h"

#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cstring>

namespace {

constexpr int kEndSignals[] = {SIGINT, SIGTERM, SIGHUP};
constexpr int kCrashSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};
constexpr int kWatched[] = {SIGINT, SIGTERM, SIGHUP, SIGTSTP, SIGCONT, SIGWINCH,
                            SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};
constexpr int kWatchedCount = sizeof kWatched / sizeof kWatched[0];

volatile sig_atomic_t endSignalSeen = 0;
volatile sig_atomic_t endSignalCount = 0;
volatile sig_atomic_t suspendSeen = 0;
volatile sig_atomic_t continueSeen = 0;
volatile sig_atomic_t resizeSeen = 0;

// Filled by the main thread only while no handler can read it (armed is cleared first).
std::atomic<bool> armed{false};
int restoreOutputFd = -1;
int restoreModeFd = -1;
bool restoreModesValid = false;
termios restoreModes{};
char restoreBytes[512];
size_t restoreSize = 0;

struct sigaction previous[kWatchedCount];
bool installed = false;

void emergencyRestore() {
    if (!armed.load()) return;
    armed.store(false);
    size_t done = 0;
    while (done < restoreSize) {
        const ssize_t n = write(restoreOutputFd, restoreBytes + done, restoreSize - done);
        if (n <= 0) break;
        done += static_cast<size_t>(n);
    }
    if (restoreModesValid) tcsetattr(restoreModeFd, TCSANOW, &restoreModes);
}

void onEnd(int sig) {
    if (endSignalSeen == 0) endSignalSeen = sig;
    endSignalCount = endSignalCount + 1;
    // Asked twice and still running: the main loop is not listening, so leave now.
    if (endSignalCount >= 2) {
        emergencyRestore();
        _exit(128 + sig);
    }
}

void onCrash(int sig) {
    emergencyRestore();
    // The handler was reset on entry; raising again ends the process the usual way.
    raise(sig);
}

void onFlag(int sig) {
    if (sig == SIGTSTP) suspendSeen = 1;
    if (sig == SIGCONT) continueSeen = 1;
    if (sig == SIGWINCH) resizeSeen = 1;
}

bool isCrash(int sig) {
    for (int s : kCrashSignals)
        if (s == sig) return true;
    return false;
}

bool isEnd(int sig) {
    for (int s : kEndSignals)
        if (s == sig) return true;
    return false;
}

}  // namespace

namespace SignalWatch {

void install() {
    if (installed) uninstall();
    endSignalSeen = 0;
    endSignalCount = 0;
    suspendSeen = 0;
    continueSeen = 0;
    resizeSeen = 0;
    for (int i = 0; i < kWatchedCount; ++i) {
        const int sig = kWatched[i];
        sigaction(sig, nullptr, &previous[i]);
        // A crash handler someone else put there (a sanitizer, a debugger aid) stays.
        if (isCrash(sig) && previous[i].sa_handler != SIG_DFL) continue;
        struct sigaction sa {};
        sigemptyset(&sa.sa_mask);
        if (isCrash(sig)) {
            sa.sa_handler = onCrash;
            sa.sa_flags = SA_RESETHAND | SA_NODEFER;
        } else {
            sa.sa_handler = isEnd(sig) ? onEnd : onFlag;
            // No SA_RESTART: a sleep or a wait for input ends so the flag is seen at once.
            sa.sa_flags = 0;
        }
        sigaction(sig, &sa, nullptr);
    }
    installed = true;
}

void uninstall() {
    if (!installed) return;
    for (int i = 0; i < kWatchedCount; ++i) sigaction(kWatched[i], &previous[i], nullptr);
    installed = false;
}

int endSignal() { return endSignalSeen; }

bool takeSuspend() {
    const bool seen = suspendSeen != 0;
    suspendSeen = 0;
    return seen;
}

bool takeContinue() {
    const bool seen = continueSeen != 0;
    continueSeen = 0;
    return seen;
}

bool takeResize() {
    const bool seen = resizeSeen != 0;
    resizeSeen = 0;
    return seen;
}

void stopProcess() {
    struct sigaction stop {};
    stop.sa_handler = SIG_DFL;
    sigemptyset(&stop.sa_mask);
    struct sigaction mine {};
    sigaction(SIGTSTP, &stop, &mine);
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGTSTP);
    sigprocmask(SIG_UNBLOCK, &set, nullptr);
    // The whole job stops, as with the terminal's own suspend key.
    kill(0, SIGTSTP);
    sigaction(SIGTSTP, &mine, nullptr);
}

void armRestore(int outputFd, int modeFd, const termios* modes, const char* bytes, size_t size) {
    armed.store(false);
    restoreOutputFd = outputFd;
    restoreModeFd = modeFd;
    restoreModesValid = modes != nullptr && modeFd >= 0;
    if (restoreModesValid) restoreModes = *modes;
    restoreSize = size < sizeof restoreBytes ? size : sizeof restoreBytes;
    std::memcpy(restoreBytes, bytes, restoreSize);
    armed.store(true);
}

void disarmRestore() { armed.store(false); }

}  // namespace SignalWatch
