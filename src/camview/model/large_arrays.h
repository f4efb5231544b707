// The library's large arrays: room reserved with huge pages advised, arrays left uninitialised
// for the threads that fill them, fresh pages touched ahead on several threads, and room given
// back to the allocator and the system.
#pragma once

#include <sys/mman.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "camview/model/export.h"
#include "camview/model/parallel.h"

namespace camview::detail {

// The size of the huge pages advised and touched ahead: 2 MiB, the x86-64 and arm64 default.
constexpr uintptr_t HUGE_PAGE = uintptr_t{1} << 21;

// Asks the system to back a large block with huge pages: with small pages, nearly every access
// to an array far larger than the caches would also miss the address-translation cache, and
// filling it would take a page fault every 4 KB. Only whole huge pages inside the block are
// advised; the system may decline. Exported from a shared model library for the camera-data
// library's readers.
CAMVIEW_MODEL_EXPORT void adviseHugePages(const void* data, std::size_t bytes);

// An array of `count` values left uninitialised and advised to huge pages, so that the threads
// that first write its parts also take their page faults.
template <typename Value>
std::unique_ptr<Value[]> uninitialisedArray(std::size_t count) {
    std::unique_ptr<Value[]> array(new Value[count]);
    adviseHugePages(array.get(), count * sizeof(Value));
    return array;
}

// Gives the memory that the allocator keeps after frees back to the system, where the allocator
// can: glibc keeps what each thread frees in that thread's arena, where the other threads'
// allocations do not take it, and returns it only here.
void returnFreedMemory();

template <typename Value>
void release(std::vector<Value>& values) {
    std::vector<Value>().swap(values);
}

// Room for `size` values, grown by half at least so that appends stay linear, with the new room
// advised to huge pages before its pages are first touched.
template <typename Value>
void reserveAdvised(std::vector<Value>& values, std::size_t size) {
    if (size <= values.capacity()) {
        return;
    }
    values.reserve(std::max(size, values.capacity() + values.capacity() / 2));
    adviseHugePages(values.data(), values.capacity() * sizeof(Value));
}

// Touches the pages that values up to `size` will fill first on `threads` threads, a huge page
// per part: the system zeroes a fresh page when it is first touched, which for a large list that
// one thread fills would run on that thread alone. Room must be reserved; where the system cannot
// fill pages ahead, they are touched as the values are written.
template <typename Value>
void touchAhead(std::vector<Value>& values, std::size_t size, unsigned threads) {
#ifdef MADV_POPULATE_WRITE
    constexpr uintptr_t PAGE = 4096;
    if (size <= values.size() || threads < 2) {
        return;
    }
    const uintptr_t first =
        reinterpret_cast<uintptr_t>(values.data() + values.size()) & ~(PAGE - 1);
    const uintptr_t end = reinterpret_cast<uintptr_t>(values.data() + size);
    const uintptr_t base = first & ~(HUGE_PAGE - 1);
    const auto parts = static_cast<unsigned>((end - base + HUGE_PAGE - 1) / HUGE_PAGE);
    if (parts < 2) {
        return;
    }
    runParts(parts, threads, [&](unsigned part) {
        const uintptr_t from = std::max(first, base + part * HUGE_PAGE);
        const uintptr_t to = std::min(end, base + (part + 1) * HUGE_PAGE);
        madvise(reinterpret_cast<void*>(from), to - from, MADV_POPULATE_WRITE);
    });
#else
    (void)values;
    (void)size;
    (void)threads;
#endif
}

}  // namespace camview::detail
