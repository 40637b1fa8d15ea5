// statvfs for the Windows build: the free bytes of the volume holding a path, as f_bavail
// blocks of f_frsize (1) bytes.
#pragma once
#include <stdint.h>
#ifdef __cplusplus
extern "C" {
#endif
struct statvfs {
    uint64_t f_bavail;
    uint64_t f_frsize;
};
int statvfs(const char* path, struct statvfs* out);
#ifdef __cplusplus
}
#endif
