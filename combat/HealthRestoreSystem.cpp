/*
 * Takes each request through three steps: raise the stored value, announce the change on a new
 * entity, and play the effect if the target has one. Health is written before the announcement, so
 * the bars read the new value.
 */
#include "combat/HealthRestoreSystem.h"

#include "combat/HealthChangedRequest.h"
#include "combat/HealthComponent.h"
#include "combat/HealthRestoreRequest.h"
#include "combat/OnHealingEffectComponent.h"
#include "core/world/WorldExtension.h"
#include "ecs/EcsExtensions.h"
#include "ecs/links/TransformComponent.h"
#include "ecs/shared/DeadComponent.h"

namespace Orv::Combat {

using namespace Engine::Ecs;

void HealthRestoreSystem::Init(SystemGroup& systems)
{
    _world = systems.GetWorld();
    _healthFilter = &_world->GetFilter<Include<HealthRestoreRequest>>();
}

void HealthRestoreSystem::Run(SystemGroup&)
{
    auto& requests = _world->GetStore<HealthRestoreRequest>();
    auto& healths = _world->GetStore<HealthComponent>();
    for (const std::int32_t entity : *_healthFilter) {
        const HealthRestoreRequest request = requests.Get(entity);
        std::int32_t target = NoEntity;
        // The order matters: the target id is usable only after Unpack succeeds, and Get needs the
        // component that Has confirms.
        if (request.Target.Unpack(_world, target) && healths.Has(target) &&
            !_world->GetStore<Orv::Ecs::DeadComponent>().Has(target)) {
            HealthComponent& health = healths.Get(target);
            const float sum = health.Value + request.Value;
            // With 90 of 100, a heal of 25 gives a sum of 115 and stores 100; a heal of 5 stores
            // 95.
            health.Value = sum < health.MaxValue ? sum : health.MaxValue;
            // Created even when health was already full and the value did not move.
            Orv::Ecs::EcsExtensions::CreateEntityWith(_world, HealthChangedRequest{request.Target});
            if (const auto* effect = _world->GetStore<OnHealingEffectComponent>().TryGet(target)) {
                const auto* transform = _world->GetStore<Orv::Ecs::TransformComponent>().TryGet(target);
                if (const auto* t = transform != nullptr ? transform->Transform.Get() : nullptr) {
                    Orv::Core::WorldExtension::PlayParticleEffect(_world, effect->Type, t->Position(),
                                                                   glm::quat{1.0f, 0.0f, 0.0f, 0.0f}, nullptr);
                }
            }
        }
        // Outside the condition, so a refused request is not tried again.
        _world->DeleteEntity(entity);
    }
}

} // namespace Orv::Combat
