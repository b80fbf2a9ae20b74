#include "engine/async/FramePool.h"

#include <array>
#include <cstdlib>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
// A cached block stays poisoned until it is handed out again, so a frame used after its end is still caught.
#define ORV_POISON(block, size) ASAN_POISON_MEMORY_REGION(block, size)
#define ORV_UNPOISON(block, size) ASAN_UNPOISON_MEMORY_REGION(block, size)
#else
#define ORV_POISON(block, size) ((void)(block), (void)(size))
#define ORV_UNPOISON(block, size) ((void)(block), (void)(size))
#endif

namespace Engine::Async::Detail {

namespace {

constexpr std::size_t Granule = 64;
constexpr std::size_t Classes = 64;  // up to 4 KiB
// Past this many cached blocks of one class, freed blocks go back to the heap.
constexpr std::size_t MaxCachedPerClass = 4096;

struct FreeBlock {
    FreeBlock* Next;
};

struct Lists {
    std::array<FreeBlock*, Classes> Heads{};
    std::array<std::size_t, Classes> Counts{};
    ~Lists();
};

// Whether this thread's lists exist yet, still or no more: frames made or freed during the thread's own
// teardown, after the lists are gone, use the heap directly.
enum class ListsState : unsigned char { NotYet, Alive, Gone };
thread_local ListsState listsState = ListsState::NotYet;
thread_local Lists lists;

Lists::~Lists()
{
    listsState = ListsState::Gone;
    for (std::size_t sizeClass = 0; sizeClass < Classes; ++sizeClass) {
        FreeBlock* head = Heads[sizeClass];
        while (head != nullptr) {
            ORV_UNPOISON(head, (sizeClass + 1) * Granule);
            FreeBlock* next = head->Next;
            ::operator delete(head);
            head = next;
        }
    }
}

std::size_t ClassOf(std::size_t size) { return (size + Granule - 1) / Granule - 1; }

} // namespace

void* AllocateFrame(std::size_t size)
{
    const std::size_t sizeClass = ClassOf(size == 0 ? 1 : size);
    if (sizeClass >= Classes) {
        return ::operator new(size);
    }
    if (listsState != ListsState::Alive) {
        if (listsState == ListsState::Gone) {
            return ::operator new(size);
        }
        // The first use on this thread constructs the lists (and registers their teardown).
        lists.Counts[0] = 0;
        listsState = ListsState::Alive;
    }
    if (FreeBlock* block = lists.Heads[sizeClass]) {
        ORV_UNPOISON(block, (sizeClass + 1) * Granule);
        lists.Heads[sizeClass] = block->Next;
        --lists.Counts[sizeClass];
        return block;
    }
    return ::operator new((sizeClass + 1) * Granule);
}

void FreeFrame(void* block, std::size_t size) noexcept
{
    if (block == nullptr) {
        return;
    }
    const std::size_t sizeClass = ClassOf(size == 0 ? 1 : size);
    if (sizeClass >= Classes || listsState != ListsState::Alive || lists.Counts[sizeClass] >= MaxCachedPerClass) {
        ::operator delete(block);
        return;
    }
    auto* free = static_cast<FreeBlock*>(block);
    free->Next = lists.Heads[sizeClass];
    lists.Heads[sizeClass] = free;
    ++lists.Counts[sizeClass];
    // The link stays readable; the rest of the block is off limits until it is taken again.
    ORV_POISON(static_cast<char*>(block) + sizeof(FreeBlock), (sizeClass + 1) * Granule - sizeof(FreeBlock));
}

std::size_t CachedFrameBlocks()
{
    if (listsState != ListsState::Alive) {
        return 0;
    }
    std::size_t total = 0;
    for (const std::size_t count : lists.Counts) {
        total += count;
    }
    return total;
}

} // namespace Engine::Async::Detail
