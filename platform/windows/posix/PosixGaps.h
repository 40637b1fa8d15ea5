// What the show's POSIX calls need on Windows and MinGW-w64's C library lacks, forced into every
// source of the Windows build (-include) so the shared sources compile unchanged. Each stand-in
// keeps the POSIX meaning as far as the show uses it:
// - open() always binary (no CR/LF or Ctrl+Z translation); O_DIRECTORY opens a folder for the
//   recorder's lock, held exclusively (no second opener) until closed; O_NONBLOCK, O_NOCTTY and
//   O_CLOEXEC mean nothing here and are 0, and so does O_NOFOLLOW: the C runtime's open() does
//   not follow links of its own, and lstat() is stat();
// - geteuid() is 0, the owner the runtime's stat() reports for every file;
// - flock() on such a folder: the open itself is the lock, so it succeeds;
// - "/dev/null" opens as NUL; mkdir takes (and ignores) the POSIX mode; fcntl only duplicates;
// - kill() stops nothing (Windows has no job control) and fails with ENOSYS;
// - readlink("/proc/self/exe") names the running .exe (with '/' separators);
// - mkdtemp, statvfs (free bytes), sigaction over the C library's signal() for SIGINT, SIGTERM,
//   SIGBREAK (Ctrl+Break, also named SIGHUP here) and the faults; the other POSIX signals have
//   numbers no Windows signal uses and are never raised;
// - std::aligned_alloc (absent from the Windows C library) is malloc: the alignment the show
//   asks for is a hint for huge pages, not a need.
// Limits: only what the show calls; a source needing more fails to compile, by design.
#pragma once

#ifdef __cplusplus
#include <cstddef>
#include <cstdlib>
#endif
#include <errno.h>
#include <fcntl.h>
#include <io.h>
#include <signal.h>
#include <stdint.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/types.h>

#ifndef O_CLOEXEC
#define O_CLOEXEC 0
#endif
#ifndef O_NONBLOCK
#define O_NONBLOCK 0
#endif
#ifndef O_NOCTTY
#define O_NOCTTY 0
#endif
#ifndef O_DIRECTORY
#define O_DIRECTORY 0x40000000
#endif
#ifndef O_NOFOLLOW
#define O_NOFOLLOW 0
#endif
#ifndef S_ISLNK
#define S_ISLNK(mode) 0
#endif
#ifndef S_ISSOCK
#define S_ISSOCK(mode) 0
#endif
#ifndef EWOULDBLOCK
#define EWOULDBLOCK EAGAIN
#endif

// POSIX signals Windows never raises: numbers of their own, so tables of them stay distinct.
#define SIGHUP SIGBREAK
#define SIGQUIT 101
#define SIGPIPE 102
#define SIGUSR1 103
#define SIGUSR2 104
#define SIGALRM 105
#define SIGVTALRM 106
#define SIGPROF 107
#define SIGXCPU 108
#define SIGXFSZ 109
#define SIGBUS 110
#define SIGSYS 111
#define SIGTSTP 112
#define SIGCONT 113
#define SIGWINCH 114
#define SIGKILL 115
#define SA_SIGINFO 1
#define SA_NODEFER 2
#define SA_RESTART 4

#ifdef __cplusplus
extern "C" {
#endif

typedef int sigset_t;
typedef struct {
    int si_signo;
} siginfo_t;
struct sigaction {
    void (*sa_handler)(int);
    void (*sa_sigaction)(int, siginfo_t*, void*);
    sigset_t sa_mask;
    int sa_flags;
};
int sigaction(int sig, const struct sigaction* action, struct sigaction* previous);
static inline int sigemptyset(sigset_t* set) { *set = 0; return 0; }
static inline int sigaddset(sigset_t* set, int sig) { (void)sig; *set = 1; return 0; }
#define SIG_UNBLOCK 1
static inline int sigprocmask(int how, const sigset_t* set, sigset_t* old) { (void)how; (void)set; (void)old; return 0; }

#define LOCK_SH 1
#define LOCK_EX 2
#define LOCK_NB 4
#define LOCK_UN 8
int flock(int fd, int operation);

#define F_DUPFD_CLOEXEC 1030
int fcntl(int fd, int command, ...);
int kill(int pid, int sig);

ssize_t readlink(const char* path, char* buffer, size_t size);
char* mkdtemp(char* pattern);
static inline int lstat(const char* path, struct stat* info) { return stat(path, info); }
static inline int geteuid(void) { return 0; }

#ifdef __cplusplus
}
#endif

#ifdef __cplusplus
#include <direct.h>
inline int mkdir(const char* path, int mode) {
    (void)mode;
    return _mkdir(path);
}
#endif

#define aligned_alloc(alignment, size) malloc(size)
