/*
 * Tracks a path's claims as a list of owner addresses and recycles the path through Navigation
 * when the last claim goes.
 */
#include "engine/nav/Path.h"

#include "engine/nav/Navigation.h"

#include <algorithm>

namespace Engine::Nav {

void Path::Claim(const void* owner) { _claims.push_back(owner); }

bool Path::Release(const void* owner)
{
    const auto it = std::find(_claims.begin(), _claims.end(), owner);
    if (it == _claims.end()) {
        return false;
    }
    // Erases a single entry, so an owner that claimed twice must release twice.
    _claims.erase(it);
    if (_claims.empty()) {
        Navigation::Recycle(*this);
    }
    return true;
}

bool Path::IsClaimedBy(const void* owner) const
{
    return std::find(_claims.begin(), _claims.end(), owner) != _claims.end();
}

} // namespace Engine::Nav
