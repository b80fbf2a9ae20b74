/*
 * Keeps a counter entity for each configured resource and applies change requests to it. Init
 * seeds the counters from the battle profile, so the profile must be loaded before it to carry
 * saved amounts over. Run then changes the counter first, announces the change, and passes the
 * same difference to the profile, which keeps the two in step. However many changes a run applies,
 * it asks for one save at the end.
 */
#include "core/profiles/ResourceSystem.h"

#include "core/config/GlobalConfigStorage.h"
#include "core/profiles/MetaExtensions.h"
#include "core/profiles/OnResourceChangedEvent.h"
#include "core/profiles/PlayerProfileManager.h"
#include "core/profiles/ReasonComponent.h"
#include "core/profiles/ResourceChangeEvent.h"
#include "core/profiles/ResourceComponent.h"
#include "core/profiles/SavePlayerProfileEvent.h"
#include "core/services/SharedData.h"
#include "core/world/LevelCompleteComponent.h"
#include "ecs/EcsExtensions.h"
#include "engine/ecs/SystemGroup.h"

#include <algorithm>
#include <limits>

namespace Orv::Core {

using namespace Engine::Ecs;

void ResourceSystem::Init(SystemGroup& systems)
{
    _world = systems.GetWorld();
    _sharedData = systems.GetShared<SharedData>();
    _changeEvent = &_world->GetFilter<Include<ResourceChangeEvent>>(512);
    _levelCompleteFilter = &_world->GetFilter<Include<Orv::Core::LevelCompleteComponent>>(512);
    _world->GetStore<Orv::Core::ResourceComponent>();
    if (_sharedData == nullptr || _sharedData->GlobalConfigStorage == nullptr ||
        !_sharedData->GlobalConfigStorage->ResourcesConfig) {
        return;
    }
    auto* profile = _sharedData->PlayerProfileManager;
    for (const auto& resource : _sharedData->GlobalConfigStorage->ResourcesConfig->ResourceDatas) {
        // Without a loaded record the counters start at 0.
        const std::int32_t value =
            profile != nullptr && profile->Data() != nullptr ? profile->GetResourceValue(resource.ResourceId) : 0;
        Ecs::EcsExtensions::CreateEntityWith(_world, Orv::Core::ResourceComponent{resource.ResourceId, value});
    }
}

void ResourceSystem::Run(SystemGroup&)
{
    auto& reasons = _world->GetStore<ReasonComponent>();
    if (!_levelCompleteFilter->IsEmpty()) {
        // Not applied; without their reasons the carriers go with the event clean-up instead of lingering.
        for (const std::int32_t entity : *_changeEvent) {
            if (reasons.Has(entity)) {
                reasons.Remove(entity);
            }
        }
        return;
    }
    _needSave = false;
    auto& changes = _world->GetStore<ResourceChangeEvent>();
    auto& counters = _world->GetStore<Orv::Core::ResourceComponent>();
    auto* profile = _sharedData != nullptr ? _sharedData->PlayerProfileManager : nullptr;
    for (const std::int32_t entity : *_changeEvent) {
        const ResourceChangeEvent& change = changes.Get(entity);
        const std::int32_t counter = MetaExtensions::GetResourceEntity(_world, change.ResourceId);
        // No counter has this resource id, so the request entity is deleted outright, along with
        // its reason, and neither the profile nor the save flag is touched.
        if (counter == -1) {
            _world->DeleteEntity(entity);
            continue;
        }
        Orv::Core::ResourceComponent& resource = counters.Get(counter);
        const std::int32_t old = resource.Value;
        // The sum is taken in 64 bits so that a large gain cannot overflow before the clamp. A
        // counter never goes below 0: 30 with a Diff of -50 gives -20, which is stored as 0.
        const std::int64_t sum = static_cast<std::int64_t>(old) + change.Diff;
        resource.Value =
            static_cast<std::int32_t>(std::clamp<std::int64_t>(sum, 0, std::numeric_limits<std::int32_t>::max()));
        // The event carries the counter's packed handle, not the request entity's, and its
        // Incoming flag follows the requested Diff, not the amount left after clamping.
        Ecs::EcsExtensions::SendEvent(_world,
                                      OnResourceChangedEvent{change.ResourceId, _world->Pack(counter), change.Diff > 0});
        if (reasons.Has(entity)) {
            reasons.Remove(entity);
        }
        if (profile != nullptr && profile->Data() != nullptr) {
            // The profile receives what was really applied, not the requested Diff: in the case of
            // 30 and -50 it gets -30 and also ends at 0. Passing -50 would leave it at -20, since
            // AddResource allows negative amounts.
            profile->AddResource(resource.Id, resource.Value - old);
        }
        _needSave = true;
    }
    // The request goes out after the loop, when the profile already holds the new amounts. The
    // actual write is left to the system that serves save requests, which may drop it while saving
    // is blocked.
    if (_needSave) {
        Ecs::EcsExtensions::SendEvent<SavePlayerProfileEvent>(_world);
    }
}

} // namespace Orv::Core
