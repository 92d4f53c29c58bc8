#include "core/uthugepages.h"

#include <cstdint>

#if defined(__linux__)
#include <sys/mman.h>
#endif
#if defined(__GLIBC__)
#include <malloc.h>
#endif

void *UtTrimToHugePages(void *start, std::size_t bytes)
{
#if defined(__linux__)
    char *first = static_cast<char *>(start);
    char *aligned = reinterpret_cast<char *>((reinterpret_cast<std::uintptr_t>(first) + kUtHugePage - 1)
                                             & ~std::uintptr_t(kUtHugePage - 1));
    if (aligned > first)
        ::munmap(first, std::size_t(aligned - first));
    const std::size_t tail = std::size_t(first + bytes + kUtHugePage - (aligned + bytes));
    if (tail)
        ::munmap(aligned + bytes, tail);
#if defined(MADV_HUGEPAGE)
    ::madvise(aligned, bytes, MADV_HUGEPAGE);
#endif
    return aligned;
#else
    (void)bytes;
    return start;
#endif
}

void UtAdviseHugePages(void *start, std::size_t bytes)
{
#if defined(__linux__) && defined(MADV_HUGEPAGE)
    if (!start || bytes < 2 * kUtHugePage)
        return;
    const std::uintptr_t first = reinterpret_cast<std::uintptr_t>(start);
    const std::uintptr_t from = (first + kUtHugePage - 1) & ~std::uintptr_t(kUtHugePage - 1);
    const std::uintptr_t to = (first + bytes) & ~std::uintptr_t(kUtHugePage - 1);
    if (to > from)
        ::madvise(reinterpret_cast<void *>(from), std::size_t(to - from), MADV_HUGEPAGE);
#else
    (void)start;
    (void)bytes;
#endif
}

void UtTuneHeap()
{
#if defined(__GLIBC__)
    ::mallopt(M_MMAP_THRESHOLD, 32 << 20);
    ::mallopt(M_TRIM_THRESHOLD, 256 << 20);
#endif
}
