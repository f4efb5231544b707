// Counts the allocations made through the global operator new between start and stop. A test
// binary that uses it links allocation_counter.cpp, which replaces the global operator new.
#pragma once

void startCountingAllocations();
// The allocations since startCountingAllocations.
int stopCountingAllocations();
