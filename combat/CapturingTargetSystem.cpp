/*
 * Collects the candidates that the base class offers, sorts them by squared distance and packs the
 * first few into the origin's group.
 */
#include "combat/CapturingTargetSystem.h"

#include "combat/MultipleTargetComponent.h"

#include <algorithm>

namespace Orv::Combat {

void CapturingTargetSystem::RefreshGroup(std::int32_t originEntity, std::vector<Engine::Ecs::PackedEntity>& targets)
{
    _candidates.clear();
    ForEachCandidate(originEntity, [&](std::int32_t candidate, float sqr) {
        // The list's size before the insertion serves as the running number: 0, 1, 2 and so on.
        _candidates.push_back({sqr, static_cast<int>(_candidates.size()), candidate});
    });
    // The filter order breaks ties, so an unstable sort gives the stable order without its buffer.
    std::sort(_candidates.begin(), _candidates.end(), [](const Candidate& a, const Candidate& b) {
        return a.SqrDistance != b.SqrDistance ? a.SqrDistance < b.SqrDistance : a.Order < b.Order;
    });
    const int limit = _world->GetStore<MultipleTargetComponent>().Get(originEntity).Limit;
    // A negative limit becomes 0 before the cast; -1 cast directly would be a huge unsigned number
    // and let every candidate in.
    const auto count = std::min(_candidates.size(), static_cast<std::size_t>(std::max(limit, 0)));
    targets.clear();
    for (std::size_t i = 0; i < count; ++i) {
        targets.push_back(_world->Pack(_candidates[i].Entity));
    }
}

} // namespace Orv::Combat
