// The stand-ins declared in PosixGaps.h, over the Windows API and the C library.
#include "platform/windows/posix/PosixGaps.h"

#include <windows.h>

#include <cstdarg>
#include <direct.h>

#include <cstring>
#include <string>

#include "platform/windows/posix/sys/statvfs.h"

extern "C" {

// Replaces the C library's open (an alias of _open) for the whole program.
int open(const char* path, int flags, ...) {
    int mode = 0;
    if ((flags & _O_CREAT) != 0) {
        va_list args;
        va_start(args, flags);
        mode = va_arg(args, int);
        va_end(args);
    }
    if ((flags & O_DIRECTORY) != 0) {
        // Opened for writing with others allowed to read and delete but not to write: the
        // folder can still be listed and emptied, while a second opener asking the same (another
        // recording into the same folder) is refused, as flock's exclusive lock would be.
        const HANDLE folder = CreateFileA(path, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_DELETE,
                                          nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
        if (folder == INVALID_HANDLE_VALUE) {
            errno = GetLastError() == ERROR_SHARING_VIOLATION ? EWOULDBLOCK : ENOENT;
            return -1;
        }
        const int fd = _open_osfhandle(reinterpret_cast<intptr_t>(folder), _O_RDONLY);
        if (fd < 0) CloseHandle(folder);
        return fd;
    }
    if (std::strcmp(path, "/dev/null") == 0) path = "NUL";
    return _open(path, flags | _O_BINARY, mode);
}

int fcntl(int fd, int command, ...) {
    if (command != F_DUPFD_CLOEXEC) {
        errno = EINVAL;
        return -1;
    }
    return _dup(fd);
}

int kill(int pid, int sig) {
    (void)pid;
    (void)sig;
    errno = ENOSYS;
    return -1;
}

int flock(int fd, int operation) {
    (void)operation;
    return fd >= 0 ? 0 : -1;
}

ssize_t readlink(const char* path, char* buffer, size_t size) {
    if (std::strcmp(path, "/proc/self/exe") != 0) {
        errno = EINVAL;
        return -1;
    }
    char name[MAX_PATH * 4];
    const DWORD length = GetModuleFileNameA(nullptr, name, sizeof name);
    if (length == 0 || length >= sizeof name) {
        errno = ENAMETOOLONG;
        return -1;
    }
    const size_t n = length < size ? length : size;
    for (size_t i = 0; i < n; ++i) buffer[i] = name[i] == '\\' ? '/' : name[i];
    return static_cast<ssize_t>(n);
}

char* mkdtemp(char* pattern) {
    const size_t length = std::strlen(pattern);
    if (length < 6 || std::strcmp(pattern + length - 6, "XXXXXX") != 0) {
        errno = EINVAL;
        return nullptr;
    }
    static const char letters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    unsigned seed = GetTickCount() ^ (GetCurrentProcessId() << 8);
    for (int attempt = 0; attempt < 100; ++attempt) {
        for (size_t i = length - 6; i < length; ++i) {
            seed = seed * 1103515245u + 12345u;
            pattern[i] = letters[(seed >> 16) % 36];
        }
        if (_mkdir(pattern) == 0) return pattern;
        if (errno != EEXIST) return nullptr;
    }
    return nullptr;
}

int statvfs(const char* path, struct statvfs* out) {
    ULARGE_INTEGER available{};
    if (!GetDiskFreeSpaceExA(path, &available, nullptr, nullptr)) {
        errno = ENOENT;
        return -1;
    }
    out->f_bavail = available.QuadPart;
    out->f_frsize = 1;
    return 0;
}

int sigaction(int sig, const struct sigaction* action, struct sigaction* previous) {
    // Only the signals the Windows C library raises; the rest are accepted and never come.
    const bool real = sig == SIGINT || sig == SIGTERM || sig == SIGBREAK || sig == SIGABRT || sig == SIGSEGV ||
                      sig == SIGFPE || sig == SIGILL;
    if (previous != nullptr) *previous = {};
    if (!real) return 0;
    void (*handler)(int) = SIG_DFL;
    if (action != nullptr) {
        // SA_SIGINFO handlers get no siginfo here: the library calls with the number only.
        handler = (action->sa_flags & SA_SIGINFO) != 0
                      ? reinterpret_cast<void (*)(int)>(reinterpret_cast<void*>(action->sa_sigaction))
                      : action->sa_handler;
    }
    const auto before = action != nullptr ? signal(sig, handler) : signal(sig, SIG_DFL);
    if (action == nullptr && before != SIG_ERR) signal(sig, before);
    if (previous != nullptr && before != SIG_ERR) previous->sa_handler = before;
    return 0;
}

}  // extern "C"
