/*
 * Hands the content of each pending AddContentEvent to the battle profile's manager, then sends a
 * SavePlayerProfileEvent for it. The manager is reached through the shared data at each event, so
 * the check for a loaded profile reflects the state at that moment.
 */
#include "core/profiles/ApplyContentToProfileSystem.h"

#include "core/profiles/AddContentEvent.h"
#include "core/profiles/PlayerProfileManager.h"
#include "core/profiles/SavePlayerProfileEvent.h"
#include "core/services/SharedData.h"
#include "ecs/EcsExtensions.h"

namespace Orv::Core {

using namespace Engine::Ecs;

void ApplyContentToProfileSystem::Init(SystemGroup& systems)
{
    _world = systems.GetWorld();
    _sharedData = systems.GetShared<SharedData>();
    _addContent = &_world->GetFilter<Include<AddContentEvent>>();
}

void ApplyContentToProfileSystem::Run(SystemGroup&)
{
    auto& events = _world->GetStore<AddContentEvent>();
    for (const std::int32_t entity : *_addContent) {
        const auto& content = events.Get(entity).ContentToAdd;
        // No content, or no battle profile (a won level's was wiped): nothing to grant, nothing to save.
        if (!content || _sharedData->PlayerProfileManager->Data() == nullptr) {
            continue;
        }
        _sharedData->PlayerProfileManager->ApplyContent(content);
        // Sent only after the content is applied; several grants in one frame send several save
        // events.
        Orv::Ecs::EcsExtensions::SendEvent(_world, SavePlayerProfileEvent{});
    }
}

} // namespace Orv::Core
