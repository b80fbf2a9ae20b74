#pragma once

#include <cstddef>
#include <cstdint>

namespace Engine::Core {

// Prefetches for walks bound by memory (a crowd's objects lie all over the heap, and a walk that waits for
// each in turn waits for every one): they ask for memory a few steps before the walk reads it. They read
// nothing and cannot fault, so a null pointer or one to freed memory is harmless.
//
// Written as an instruction the compiler keeps: GCC drops a plain __builtin_prefetch loop (one whose trip
// count is not a constant, or one behind a null test) as work without effect.
inline void PrefetchLine(const void* at)
{
#if defined(__x86_64__) || defined(__i386__)
    asm volatile("prefetcht0 (%0)" : : "r"(at));
#else
    __builtin_prefetch(at);
#endif
}

// The cache lines of `bytes` bytes from `start` (counted as integers: `start` may be null).
inline void PrefetchBytes(const void* start, std::size_t bytes = 1)
{
    constexpr std::size_t CacheLine = 64;
    const auto first = reinterpret_cast<std::uintptr_t>(start);
    for (std::size_t offset = 0; offset < bytes; offset += CacheLine) {
        PrefetchLine(reinterpret_cast<const void*>(first + offset));
    }
    if (bytes > 1) {
        PrefetchLine(reinterpret_cast<const void*>(first + bytes - 1));
    }
}

// A whole object; nothing for null.
template <typename T>
inline void Prefetch(const T* object)
{
    if (object != nullptr) {
        PrefetchBytes(object, sizeof(T));
    }
}

// The same for the first `bytes` of an object only (the fields a walk reads of a large one). A hint that
// never faults: the address may be null, or that of an object destroyed meanwhile (a weak reference's
// target, asked for before its liveness is known).
inline void Prefetch(const void* object, std::size_t bytes)
{
    PrefetchBytes(object, bytes);
}

} // namespace Engine::Core
