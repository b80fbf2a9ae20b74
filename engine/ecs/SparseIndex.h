#pragma once

// Entity id -> int32 value (0: none), in pages of 1,024 ids made when an id of the page is first given a
// value, so that a store or a filter costs memory only for the ranges of ids it has held. A page never
// written reads as the shared page of zeros, and an id past the last page (or negative) reads as 0, so
// reading needs no presence test of its own.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace Engine::Ecs {

class SparseIndex {
public:
    static constexpr std::size_t PageBits = 10;
    static constexpr std::size_t PageSize = std::size_t{1} << PageBits;

    SparseIndex() = default;
    ~SparseIndex() { Clear(); }
    SparseIndex(const SparseIndex&) = delete;
    SparseIndex& operator=(const SparseIndex&) = delete;

    std::int32_t Get(std::int32_t id) const
    {
        const auto at = static_cast<std::size_t>(static_cast<std::uint32_t>(id));
        const std::size_t page = at >> PageBits;
        return page < _pages.size() ? _pages[page][at & (PageSize - 1)] : 0;
    }

    // The id must not be negative.
    void Set(std::int32_t id, std::int32_t value)
    {
        const auto at = static_cast<std::size_t>(id);
        const std::size_t page = at >> PageBits;
        if (page >= _pages.size() || _pages[page] == ZeroPage()) [[unlikely]] {
            if (value == 0) {
                return;
            }
            MakePage(page);
        }
        _pages[page][at & (PageSize - 1)] = value;
    }

    // Rewrites the value of an id that holds one now (its page is made), without the test Set makes for
    // a page of zeros: for moving members that are known to be there.
    void Replace(std::int32_t id, std::int32_t value)
    {
        const auto at = static_cast<std::size_t>(id);
        _pages[at >> PageBits][at & (PageSize - 1)] = value;
    }

    // Gives every page back.
    void Clear();
    // Pages made so far (for tests and the memory figures).
    std::size_t PageCount() const;

private:
    static std::int32_t* ZeroPage();
    void MakePage(std::size_t page);

    std::vector<std::int32_t*> _pages;
};

} // namespace Engine::Ecs
