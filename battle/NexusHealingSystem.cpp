/*
 * Heals in timed steps between waves. A pass first clears the markers of steps whose delay entity
 * has died, then lets each Nexus start a step for hurt candidates in range that carry no marker.
 * The marker on the target spaces the steps, while HealingActiveFlag on the Nexus remembers the
 * aura, so its events go out only on a change. Health is not written here; a request entity
 * carries the amount.
 */
#include "battle/NexusHealingSystem.h"

#include "battle/AuraEnableEvent.h"
#include "battle/EnemyComponent.h"
#include "battle/HealedByNexusComponent.h"
#include "battle/HealingActiveFlag.h"
#include "battle/NexusComponent.h"
#include "battle/NexusSystem.h"
#include "battle/WaveInProgressComponent.h"
#include "combat/CanBeTargetComponent.h"
#include "combat/HealthComponent.h"
#include "combat/HealthRestoreRequest.h"
#include "core/config/GlobalConfigStorage.h"
#include "core/config/LevelConfig.h"
#include "core/config/State.h"
#include "core/profiles/PlayerProfileManager.h"
#include "core/services/SharedData.h"
#include "core/world/LevelCompleteComponent.h"
#include "ecs/EcsExtensions.h"
#include "ecs/WorldExtension.h"
#include "ecs/links/TransformComponent.h"
#include "ecs/shared/DeadComponent.h"
#include "ecs/shared/EntityTypeComponent.h"
#include "ecs/time/DelayComponent.h"

#include <glm/geometric.hpp>

namespace Orv::Battle {

using namespace Engine::Ecs;
using Orv::Ecs::EcsExtensions;

void NexusHealingSystem::Init(SystemGroup& systems)
{
    _world = systems.GetWorld();
    _sharedData = systems.GetShared<Orv::Core::SharedData>();
    _waveInProgressFilter = &_world->GetFilter<Include<WaveInProgressComponent>>();
    _nexusFilter = &_world->GetFilter<Include<NexusComponent, Orv::Ecs::TransformComponent>,
                                      Exclude<Orv::Ecs::DeadComponent, Orv::Ecs::DelayComponent>>();
    _healedFilter = &_world->GetFilter<Include<HealedByNexusComponent>>();
    _candidatesFilter = &_world->GetFilter<Include<Orv::Ecs::EntityTypeComponent, Orv::Combat::HealthComponent,
                                                   Orv::Ecs::TransformComponent, Orv::Combat::CanBeTargetComponent>,
                                           Exclude<EnemyComponent, Orv::Ecs::DeadComponent>>();
    _levelCompleteFilter = &_world->GetFilter<Include<Orv::Core::LevelCompleteComponent>>();
}

// Level 1 stands in when there is no profile manager or no saved state.
int NexusHealingSystem::NexusLevel() const
{
    const auto* profiles = _sharedData->PlayerProfileManager;
    const auto state = profiles != nullptr ? profiles->GetState<Orv::Core::StateWithLevel>(NexusSystem::StateId) : nullptr;
    return state != nullptr ? state->Level : 1;
}

void NexusHealingSystem::Run(SystemGroup&)
{
    if (!_levelCompleteFilter->IsEmpty()) {
        return;
    }
    auto& healed = _world->GetStore<HealedByNexusComponent>();
    // Expired markers go first, so a target whose step has just ended can begin the next one in
    // the same pass.
    for (const auto entity : *_healedFilter) {
        if (!healed.Get(entity).DelayEntity.IsAlive(_world)) {
            healed.Remove(entity);
        }
    }
    auto& transforms = _world->GetStore<Orv::Ecs::TransformComponent>();
    for (const auto nexus : *_nexusFilter) {
        if (const auto* transform = transforms.Get(nexus).Transform.Get(); transform != nullptr) {
            TryHeal(nexus, transform->Position());
        }
    }
}

void NexusHealingSystem::TryHeal(std::int32_t nexus, const glm::vec3& position)
{
    auto& flags = _world->GetStore<HealingActiveFlag>();
    bool active = flags.Has(nexus);
    // During a wave the whole search is skipped and control falls through to switching the aura
    // off. Markers already placed stay until their delay ends.
    if (_waveInProgressFilter->IsEmpty()) {
        const auto* storage = _sharedData->GlobalConfigStorage;
        const auto* levels = storage != nullptr && storage->LevelConfig != nullptr ? storage->LevelConfig->NexusLevelsConfig.get() : nullptr;
        const auto* data = levels != nullptr ? levels->GetLevel(NexusLevel()) : nullptr;
        auto& healed = _world->GetStore<HealedByNexusComponent>();
        auto& health = _world->GetStore<Orv::Combat::HealthComponent>();
        auto& transforms = _world->GetStore<Orv::Ecs::TransformComponent>();
        bool keep = false;
        for (const auto candidate : *_candidatesFilter) {
            if (healed.Has(candidate)) {
                // A running step keeps the aura on without another look at range or health, so it
                // stays lit until the step ends even if the target walks away.
                keep = true;
                continue;
            }
            const auto& value = health.Get(candidate);
            const auto* transform = transforms.Get(candidate).Transform.Get();
            // Missing level data is tested here, not before the loop, so steps already running
            // still hold the aura.
            if (value.Value >= value.MaxValue || data == nullptr || transform == nullptr) {
                continue;
            }
            const glm::vec3 offset = transform->Position() - position;
            // Squared lengths are compared, and a target exactly on the radius is still healed.
            if (glm::dot(offset, offset) > data->HealingRadius * data->HealingRadius) {
                continue;
            }
            // Several targets may start in one pass; the local flag makes the first of them alone
            // raise the event.
            if (!active) {
                flags.Add(nexus);
                EcsExtensions::SendEvent<AuraEnableEvent>(_world, nexus);
                active = true;
            }
            healed.Add(candidate).DelayEntity = Orv::Ecs::WorldExtension::CreateDelayEntity(_world, data->HealingStepDuration);
            auto& restore = _world->GetStore<Orv::Combat::HealthRestoreRequest>().Add(_world->NewEntity());
            restore.Target = _world->Pack(candidate);
            // The share is of the maximum, not of what is missing: a maximum of 200 and a share of
            // 0.05 ask for 10. The amount is not capped here.
            restore.Value = value.MaxValue * data->HealingPercentPerStep;
            keep = true;
        }
        if (keep) {
            return;
        }
    }
    // Reached during a wave, or when no candidate has a step running or just started.
    if (flags.Has(nexus)) {
        flags.Remove(nexus);
        EcsExtensions::SendEvent<AuraDisableEvent>(_world, nexus);
    }
}

} // namespace Orv::Battle
