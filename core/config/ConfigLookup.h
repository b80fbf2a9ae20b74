#pragma once

#include <memory>
#include <vector>

namespace Orv::Core {

// Configuration lookups scan in order and return the first match, or null.
template <typename T, typename Pred>
[[nodiscard]] const T* FindFirst(const std::vector<T>& items, Pred pred)
{
    for (const auto& item : items) {
        if (pred(item)) {
            return &item;
        }
    }
    return nullptr;
}

template <typename T, typename Pred>
[[nodiscard]] std::shared_ptr<T> FindFirst(const std::vector<std::shared_ptr<T>>& items, Pred pred)
{
    for (const auto& item : items) {
        if (item && pred(*item)) {
            return item;
        }
    }
    return nullptr;
}

} // namespace Orv::Core
