#pragma once

// The memory of coroutine frames and task states. Blocks are kept in free lists by size class (multiples of
// 64 bytes up to 4 KiB; larger ones go to the global heap), one set of lists per thread, so that once a
// frame of a kind has been made, making the next one costs no heap allocation. A block freed on another
// thread than the one that made it joins that thread's lists; the lists give their blocks back to the heap
// when their thread ends.

#include <cstddef>
#include <memory>
#include <new>

namespace Engine::Async::Detail {

void* AllocateFrame(std::size_t size);
void FreeFrame(void* block, std::size_t size) noexcept;
// Blocks cached in this thread's lists now (for tests).
std::size_t CachedFrameBlocks();

// An allocator over the same lists, for the shared state of a task (through std::allocate_shared).
template <typename T>
struct FrameAllocator {
    using value_type = T;
    FrameAllocator() noexcept = default;
    template <typename U>
    FrameAllocator(const FrameAllocator<U>&) noexcept
    {
    }
    T* allocate(std::size_t n) { return static_cast<T*>(AllocateFrame(n * sizeof(T))); }
    void deallocate(T* block, std::size_t n) noexcept { FreeFrame(block, n * sizeof(T)); }
    template <typename U>
    bool operator==(const FrameAllocator<U>&) const noexcept
    {
        return true;
    }
};

} // namespace Engine::Async::Detail
