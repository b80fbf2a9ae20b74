#include "engine/ecs/SparseIndex.h"

#include <algorithm>

namespace Engine::Ecs {

std::int32_t* SparseIndex::ZeroPage()
{
    // Never written: Set makes a page of its own before writing.
    alignas(64) static std::int32_t zeros[PageSize] = {};
    return zeros;
}

void SparseIndex::MakePage(std::size_t page)
{
    if (page >= _pages.size()) {
        // Room for the pages up to this one, and some beyond, so that ids counting up grow it rarely.
        _pages.resize(std::max(page + 1, _pages.size() * 2), ZeroPage());
    }
    _pages[page] = new std::int32_t[PageSize]();
}

void SparseIndex::Clear()
{
    for (std::int32_t* page : _pages) {
        if (page != ZeroPage()) {
            delete[] page;
        }
    }
    _pages.clear();
}

std::size_t SparseIndex::PageCount() const
{
    return static_cast<std::size_t>(std::count_if(_pages.begin(), _pages.end(), [](const std::int32_t* page) {
        return page != ZeroPage();
    }));
}

} // namespace Engine::Ecs
