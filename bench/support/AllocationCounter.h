#pragma once

// Heap allocations made by the program so far (every operator new of the benchmark program counts).
long long AllocationCount();
