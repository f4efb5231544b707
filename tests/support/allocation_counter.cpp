// The global operator new and delete of a test binary that counts its allocations.
#include "support/allocation_counter.h"

#include <cstdlib>
#include <new>

namespace {

bool countingAllocations = false;
int allocationCount = 0;

}  // namespace

void startCountingAllocations() {
    allocationCount = 0;
    countingAllocations = true;
}

int stopCountingAllocations() {
    countingAllocations = false;
    return allocationCount;
}

void* operator new(std::size_t size) {
    if (countingAllocations) {
        ++allocationCount;
    }
    if (void* p = std::malloc(size != 0 ? size : 1)) {
        return p;
    }
    throw std::bad_alloc();
}

void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
