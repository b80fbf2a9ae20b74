// Replaces the global allocation functions of the benchmark program so that a benchmark can count
// the heap allocations its timed loop makes. Kept in its own file so the replaced functions are never
// inlined into the code that calls them.

#include "AllocationCounter.h"

#include <atomic>
#include <cstdlib>
#include <malloc.h>
#include <new>

namespace {
std::atomic<long long> allocations{0};
std::atomic<long long> liveBytes{0};

void Release(void* memory) noexcept
{
    if (memory != nullptr) {
        liveBytes.fetch_sub(static_cast<long long>(malloc_usable_size(memory)), std::memory_order_relaxed);
    }
    std::free(memory);
}
} // namespace

long long LiveHeapBytes()
{
    return liveBytes.load(std::memory_order_relaxed);
}

long long AllocationCount()
{
    return allocations.load(std::memory_order_relaxed);
}

void* operator new(std::size_t size)
{
    allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* memory = std::malloc(size == 0 ? 1 : size)) {
        liveBytes.fetch_add(static_cast<long long>(malloc_usable_size(memory)), std::memory_order_relaxed);
        return memory;
    }
    throw std::bad_alloc();
}

void* operator new[](std::size_t size)
{
    return operator new(size);
}

void operator delete(void* memory) noexcept
{
    Release(memory);
}

void operator delete[](void* memory) noexcept
{
    Release(memory);
}

void operator delete(void* memory, std::size_t) noexcept
{
    Release(memory);
}

void operator delete[](void* memory, std::size_t) noexcept
{
    Release(memory);
}
