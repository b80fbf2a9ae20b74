#pragma once

// Heap allocations made by the program so far (every operator new of the benchmark program counts).
long long AllocationCount();
// Bytes of heap the program's operator new holds now (as the allocator sized the blocks).
long long LiveHeapBytes();
