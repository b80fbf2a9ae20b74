#pragma once

// The cone attack (enemy section, after the projectile attack): a strike request makes the fighter's cone
// area active for LifeTime seconds; it strikes at once and every TickDuration after, each strike landing
// only on the fighter's current target and only when it stands inside the area. Fighter and area keep
// their targets while the attack runs; the fighter is told when it is over. A request while the area is
// active is ignored. The area goes with its fighter's death or disposal.

#include "engine/ecs/SystemGroup.h"

#include <glm/vec3.hpp>

namespace Orv::Combat {

class ConeAttackSystem final : public Engine::Ecs::IInitSystem, public Engine::Ecs::IRunSystem {
public:
    void Init(Engine::Ecs::SystemGroup& systems) override;
    void Run(Engine::Ecs::SystemGroup& systems) override;

    // Whether `position` lies in the area as its corners were last computed: ahead of the pivot, between
    // the two edge lines (on a line counts as inside) and no farther from the pivot than the far edge.
    bool CheckPositionInArea(std::int32_t area, const glm::vec3& position) const;

private:
    void Start();
    void Strike();
    void Release();
    void End();
    void RemoveAreas(Engine::Ecs::Filter& fighters);

    Engine::Ecs::World* _world = nullptr;
    Engine::Ecs::Filter* _attackByTypeFilter = nullptr;
    Engine::Ecs::Filter* _reloadedAreaFilter = nullptr;
    Engine::Ecs::Filter* _deadAreaFilter = nullptr;
    Engine::Ecs::Filter* _endAttackFilter = nullptr;
    Engine::Ecs::Filter* _deadAttackerFilter = nullptr;
    Engine::Ecs::Filter* _disposeAttackerFilter = nullptr;
};

} // namespace Orv::Combat
