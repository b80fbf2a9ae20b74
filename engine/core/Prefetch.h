#pragma once

#include <cstddef>

namespace Engine::Core {

// Asks the memory of a whole object into the cache ahead of its use, for walks bound by memory (a crowd's
// objects lie all over the heap, and a walk that waits for each in turn waits for every one). Reads
// nothing and cannot fault; `object` must be a live object or null.
template <typename T>
inline void Prefetch(const T* object)
{
    if (object == nullptr) {
        return;
    }
    const auto* bytes = reinterpret_cast<const char*>(object);
    for (std::size_t offset = 0; offset < sizeof(T); offset += 64) {
        __builtin_prefetch(bytes + offset);
    }
    __builtin_prefetch(bytes + sizeof(T) - 1);
}

// The same for the first `bytes` of an object only (the fields a walk reads of a large one). A hint that
// never faults: the address may be null, or that of an object destroyed meanwhile (a weak reference's
// target, asked for before its liveness is known).
inline void Prefetch(const void* object, std::size_t bytes)
{
    const auto* first = static_cast<const char*>(object);
    for (std::size_t offset = 0; offset < bytes; offset += 64) {
        __builtin_prefetch(first + offset);
    }
}

} // namespace Engine::Core
