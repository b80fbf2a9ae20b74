/*
 * Carries a change of the attack-range switch to the range rings in two steps. SetShowAttackDebug
 * stores the switch in a static flag and tags the ring holders with an event; a later Run picks up
 * the tagged entities and reads the flag. Init must come before Run, which uses the world and
 * filter stored there.
 */
#include "buildings/VisualAttackDebugSystem.h"

#include "buildings/UpdateDebugEvent.h"

#include "battle/DebugAreaComponent.h"
#include "battle/EnemyComponent.h"
#include "combat/CanHasTargetComponent.h"
#include "combat/DistanceComponent.h"
#include "core/services/Cheats.h"
#include "ecs/EcsExtensions.h"
#include "engine/scene/GameObject.h"
#include "hero/PlayerComponent.h"

#include <vector>

namespace Orv::Buildings {

using namespace Engine::Ecs;

namespace {

// Scale for a distance of 1. All three axes are multiplied, so a distance of 5 gives (10, 0.05,
// 10).
const glm::vec3 InitValue{2.0f, 0.01f, 2.0f};

} // namespace

void VisualAttackDebugSystem::Init(SystemGroup& systems)
{
    _world = systems.GetWorld();
    _debugFilter = &_world->GetFilter<Include<UpdateDebugEvent, Orv::Battle::DebugAreaComponent>>();
}

void VisualAttackDebugSystem::Run(SystemGroup&)
{
    auto& areas = _world->GetStore<Orv::Battle::DebugAreaComponent>();
    auto& searchers = _world->GetStore<Orv::Combat::CanHasTargetComponent>();
    auto& heroes = _world->GetStore<Orv::Hero::PlayerComponent>();
    auto& enemies = _world->GetStore<Orv::Battle::EnemyComponent>();
    auto& distances = _world->GetStore<Orv::Combat::DistanceComponent>();
    for (const std::int32_t entity : *_debugFilter) {
        // Spots' rings follow their towers' ranges; the hero's and the enemies' their search range.
        if (!searchers.Has(entity) || (!heroes.Has(entity) && !enemies.Has(entity))) {
            continue;
        }
        const auto& area = areas.Get(entity);
        if (auto* root = area.AreaRoot.Get()) {
            root->GetGameObject().SetActive(Orv::Core::Cheats::ShowAttackDebug);
        }
        const auto* distance = distances.TryGet(entity);
        // Sizing does not depend on the switch, so a ring being hidden is scaled too. Without a
        // DistanceComponent the view keeps the scale it had.
        if (auto* view = area.AreaView.Get(); view != nullptr && distance != nullptr) {
            view->SetLocalScale(distance->Distance * InitValue);
        }
    }
}

void VisualAttackDebugSystem::SetShowAttackDebug(World* world, bool show)
{
    // Set before the world is checked, so the choice is kept even when there is no live world to
    // notify.
    Orv::Core::Cheats::ShowAttackDebug = show;
    if (world == nullptr || world->IsDestroyed()) {
        return;
    }
    // The ids are gathered first, so that no event is added to the world while its filter is being
    // iterated.
    std::vector<std::int32_t> holders;
    for (const std::int32_t entity : world->GetFilter<Include<Orv::Battle::DebugAreaComponent>>()) {
        holders.push_back(entity);
    }
    for (const std::int32_t entity : holders) {
        Orv::Ecs::EcsExtensions::SendEvent<UpdateDebugEvent>(world, entity);
    }
}

} // namespace Orv::Buildings
