/*
 * Runs the requests in a fixed order: release the block, save the battle profile, set the block,
 * save the meta profile. The block is a marker component on the level entities, so it lasts across
 * frames until an allow request removes it.
 */
#include "core/profiles/PlayerProfileSaveSystem.h"

#include "core/profiles/AllowPlayerProfileSaveEvent.h"
#include "core/profiles/BlockPlayerProfileSaveComponent.h"
#include "core/profiles/BlockPlayerProfileSaveEvent.h"
#include "core/profiles/MetaProfileManager.h"
#include "core/profiles/PlayerProfileManager.h"
#include "core/profiles/SaveMetaProfileEvent.h"
#include "core/profiles/SavePlayerProfileEvent.h"
#include "core/services/SharedData.h"
#include "core/world/LevelDataComponent.h"
#include "core/world/TutorialStateComponent.h"
#include "engine/ecs/SystemGroup.h"

#include <vector>

namespace Orv::Core {

using namespace Engine::Ecs;
using Orv::Core::LevelDataComponent;

void PlayerProfileSaveSystem::Init(SystemGroup& systems)
{
    _world = systems.GetWorld();
    _sharedData = systems.GetShared<SharedData>();
    _savePlayerProfileEvent = &_world->GetFilter<Include<SavePlayerProfileEvent>>(512);
    _saveMetaEvent = &_world->GetFilter<Include<SaveMetaProfileEvent>>(512);
    _tutorialFilter = &_world->GetFilter<Include<Orv::Core::TutorialStateComponent>>(512);
    _allowSaveFilter = &_world->GetFilter<Include<AllowPlayerProfileSaveEvent>>(512);
    _blockSaveFilter = &_world->GetFilter<Include<BlockPlayerProfileSaveEvent>>(512);
    // These two filters divide the level entities by the marker: a level is in the first without
    // it and in the second with it.
    _levelAllowedFilter =
        &_world->GetFilter<Include<LevelDataComponent>, Exclude<BlockPlayerProfileSaveComponent>>(512);
    _levelBlockFilter = &_world->GetFilter<Include<LevelDataComponent, BlockPlayerProfileSaveComponent>>(512);
}

void PlayerProfileSaveSystem::Run(SystemGroup&)
{
    // This return also skips allow and block requests, so the markers stay as they were.
    if (!_tutorialFilter->IsEmpty()) {
        return;
    }
    auto& markers = _world->GetStore<BlockPlayerProfileSaveComponent>();
    // The release happens just when no level is unmarked, and then clears the marker from the
    // blocked ones.
    if (!_allowSaveFilter->IsEmpty() && _levelAllowedFilter->IsEmpty()) {
        for (const std::int32_t level : *_levelBlockFilter) {
            markers.Remove(level);
        }
    }
    // One marked level is enough to stop the save, while with no level entity at all it goes
    // through. The check stands before the block step, so a block requested in the same frame does
    // not stop this save.
    if (!_savePlayerProfileEvent->IsEmpty() && _levelBlockFilter->IsEmpty() && _sharedData != nullptr &&
        _sharedData->PlayerProfileManager != nullptr) {
        _sharedData->PlayerProfileManager->Save();
    }
    if (!_blockSaveFilter->IsEmpty() && _levelBlockFilter->IsEmpty()) {
        for (const std::int32_t level : *_levelAllowedFilter) {
            markers.Add(level);
        }
    }
    // The block concerns the battle profile alone, so meta saves do not look at it.
    if (!_saveMetaEvent->IsEmpty() && _sharedData != nullptr && _sharedData->MetaProfileManager != nullptr) {
        _sharedData->MetaProfileManager->Save();
    }
}

} // namespace Orv::Core
