#include "platform/live/SignalWatch.h"

#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cstring>

namespace {

using SignalWatch::kEndSignals;
constexpr int kFaults[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGSYS};
constexpr int kFlags[] = {SIGTSTP, SIGCONT, SIGWINCH};
constexpr int kEndCount = sizeof kEndSignals / sizeof kEndSignals[0];
constexpr int kFaultCount = sizeof kFaults / sizeof kFaults[0];
constexpr int kFlagCount = sizeof kFlags / sizeof kFlags[0];
constexpr int kWatchedCount = kEndCount + kFaultCount + kFlagCount;

// What the handlers read and write must be reachable from them: these are the only globals.
// NOLINTBEGIN(cppcoreguidelines-avoid-non-const-global-variables)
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

int watched[kWatchedCount];
struct sigaction previous[kWatchedCount];
bool isInstalled = false;
// NOLINTEND(cppcoreguidelines-avoid-non-const-global-variables)

void emergencyRestore() {
    if (!armed.exchange(false)) return;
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

void onFault(int sig, siginfo_t* info, void* context) {
    emergencyRestore();
    for (int i = 0; i < kWatchedCount; ++i) {
        if (watched[i] != sig) continue;
        const struct sigaction& before = previous[i];
        sigaction(sig, &before, nullptr);
        // A handler that was there first (a sanitizer's report) has its say.
        if ((before.sa_flags & SA_SIGINFO) != 0 && before.sa_sigaction != nullptr) {
            before.sa_sigaction(sig, info, context);
            return;
        }
        if (before.sa_handler != SIG_DFL && before.sa_handler != SIG_IGN) {
            before.sa_handler(sig);
            return;
        }
        break;
    }
    // The default action is back: raising again ends the process the usual way.
    signal(sig, SIG_DFL);
    raise(sig);
}

void onFlag(int sig) {
    if (sig == SIGTSTP) suspendSeen = 1;
    if (sig == SIGCONT) continueSeen = 1;
    if (sig == SIGWINCH) resizeSeen = 1;
}

void clearFlags() {
    endSignalSeen = 0;
    endSignalCount = 0;
    suspendSeen = 0;
    continueSeen = 0;
    resizeSeen = 0;
}

}  // namespace

namespace SignalWatch {

void install() {
    if (isInstalled) uninstall();
    clearFlags();
    int n = 0;
    for (int sig : kEndSignals) watched[n++] = sig;
    for (int sig : kFaults) watched[n++] = sig;
    for (int sig : kFlags) watched[n++] = sig;
    for (int i = 0; i < kWatchedCount; ++i) {
        const int sig = watched[i];
        sigaction(sig, nullptr, &previous[i]);
        const bool fault = i >= kEndCount && i < kEndCount + kFaultCount;
        // An ending signal the parent chose to ignore (nohup, a closed pipe accepted) stays so.
        if (i < kEndCount && previous[i].sa_handler == SIG_IGN) continue;
        struct sigaction sa {};
        sigemptyset(&sa.sa_mask);
        if (fault) {
            sa.sa_sigaction = onFault;
            sa.sa_flags = SA_SIGINFO | SA_NODEFER;
        } else {
            sa.sa_handler = i < kEndCount ? onEnd : onFlag;
            // No SA_RESTART: a sleep or a wait for input ends so the flag is seen at once.
            sa.sa_flags = 0;
        }
        sigaction(sig, &sa, nullptr);
    }
    isInstalled = true;
}

void uninstall() {
    if (!isInstalled) return;
    disarmRestore();
    for (int i = 0; i < kWatchedCount; ++i) sigaction(watched[i], &previous[i], nullptr);
    isInstalled = false;
    clearFlags();
}

bool installed() {
    return isInstalled;
}

int endSignal() {
    return endSignalSeen;
}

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

void disarmRestore() {
    armed.store(false);
}

}  // namespace SignalWatch
