/*
 * Waits for an OnLevelCompletedEvent on the level entity itself, then resets the run's progress
 * and sends the save events in one pass.
 */
#include "battle/LevelCleanUpSystem.h"

#include "battle/OnLevelCompletedEvent.h"
#include "core/profiles/BlockPlayerProfileSaveEvent.h"
#include "core/profiles/MetaProfileManager.h"
#include "core/profiles/PlayerProfileManager.h"
#include "core/profiles/SaveMetaProfileEvent.h"
#include "core/services/SharedData.h"
#include "core/world/LevelDataComponent.h"
#include "ecs/EcsExtensions.h"

namespace Orv::Battle {

using namespace Engine::Ecs;
using Orv::Ecs::EcsExtensions;

void LevelCleanUpSystem::Init(SystemGroup& systems)
{
    _world = systems.GetWorld();
    _sharedData = systems.GetShared<Orv::Core::SharedData>();
    _onLevelCompletedEvent = &_world->GetFilter<Include<Orv::Core::LevelDataComponent, OnLevelCompletedEvent>>();
}

void LevelCleanUpSystem::Run(SystemGroup&)
{
    auto& levels = _world->GetStore<Orv::Core::LevelDataComponent>();
    for (const std::int32_t level : *_onLevelCompletedEvent) {
        levels.Get(level).WavePassed = 0;
        _sharedData->PlayerProfileManager->Clean();
        // The completion is recorded before the meta save is requested, so the handler of that
        // event finds it already in the profile.
        _sharedData->MetaProfileManager->SetLevelCompleted();
        EcsExtensions::SendEvent(_world, Orv::Core::SaveMetaProfileEvent{});
        // Sent with the profile already cleaned, so that saving stops while there is no battle
        // progress left to keep.
        EcsExtensions::SendEvent(_world, Orv::Core::BlockPlayerProfileSaveEvent{});
    }
}

} // namespace Orv::Battle
