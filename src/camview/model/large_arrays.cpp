// Huge-page advice for the library's large arrays, and memory given back to the system.
#include "camview/model/large_arrays.h"

#include <sys/mman.h>

#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace camview::detail {

void adviseHugePages(const void* data, std::size_t bytes) {
#ifdef MADV_HUGEPAGE
    const uintptr_t first = reinterpret_cast<uintptr_t>(data);
    const uintptr_t begin = (first + HUGE_PAGE - 1) & ~(HUGE_PAGE - 1);
    const uintptr_t end = (first + bytes) & ~(HUGE_PAGE - 1);
    if (begin < end) {
        madvise(reinterpret_cast<void*>(begin), end - begin, MADV_HUGEPAGE);
    }
#else
    (void)data;
    (void)bytes;
#endif
}

void returnFreedMemory() {
#ifdef __GLIBC__
    malloc_trim(0);
#endif
}

}  // namespace camview::detail
