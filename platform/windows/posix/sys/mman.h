// madvise for the Windows build: the hints it gives (huge pages) have no Windows meaning.
#pragma once
#include <stddef.h>
#define MADV_HUGEPAGE 14
static inline int madvise(void* address, size_t length, int advice) {
    (void)address;
    (void)length;
    (void)advice;
    return 0;
}
