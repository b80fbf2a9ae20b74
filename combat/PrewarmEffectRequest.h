#pragma once

#include <string>

namespace Orv::Combat {

// Request entity: make the pool of an effect address ahead of its first use.
struct PrewarmEffectRequest {
    std::string EffectPath;
    int MaxAmount = 0;
};

} // namespace Orv::Combat
