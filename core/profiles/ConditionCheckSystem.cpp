/*
 * Passes the current result of an entity's conditions on to its reactor. Init looks up the filters
 * once; Run uses two of them as triggers and a third as a stop, then walks the entities that have
 * both conditions and a reactor.
 */
#include "core/profiles/ConditionCheckSystem.h"

#include "core/profiles/ConditionChecker.h"
#include "core/profiles/ConditionComponent.h"
#include "core/profiles/ConditionReactorComponent.h"
#include "core/profiles/ResourceChangeEvent.h"
#include "core/services/SharedData.h"
#include "core/world/LevelCompleteComponent.h"
#include "core/world/WaveCompleteEvent.h"
#include "engine/ecs/SystemGroup.h"

namespace Orv::Core {

using namespace Engine::Ecs;

void ConditionCheckSystem::Init(SystemGroup& systems)
{
    _world = systems.GetWorld();
    _sharedData = systems.GetShared<SharedData>();
    _conditionsFilter = &_world->GetFilter<Include<ConditionComponent, ConditionReactorComponent>>(512);
    _resourceChange = &_world->GetFilter<Include<ResourceChangeEvent>>(512);
    _wavePassed = &_world->GetFilter<Include<Orv::Core::WaveCompleteEvent>>(512);
    _levelCompletedFilter = &_world->GetFilter<Include<Orv::Core::LevelCompleteComponent>>(512);
}

void ConditionCheckSystem::Run(SystemGroup&)
{
    // A completed level stops the checks even when a trigger event is present; otherwise one
    // resource change or one finished wave is enough.
    if (!_levelCompletedFilter->IsEmpty() || (_resourceChange->IsEmpty() && _wavePassed->IsEmpty())) {
        return;
    }
    if (_sharedData == nullptr || _sharedData->ConditionChecker == nullptr) {
        return;
    }
    auto& conditions = _world->GetStore<ConditionComponent>();
    auto& reactors = _world->GetStore<ConditionReactorComponent>();
    for (const std::int32_t entity : *_conditionsFilter) {
        const auto& reactor = reactors.Get(entity).Reactor;
        if (reactor) {
            // The reactor hears false as well as true, and hears it again when nothing changed, so
            // it must tolerate repeated calls with the same value.
            reactor->React(_sharedData->ConditionChecker->FitsConditions(conditions.Get(entity).Conditions));
        }
    }
}

} // namespace Orv::Core
