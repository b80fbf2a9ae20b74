/*
 * Swaps the behaviour component that an AI entity runs. The pointer in AiBehaviourComponent names
 * the behaviour last attached, and its StoreType leads to the store with the entity's own
 * component, so the old one can move to a detach entity before the new one is attached.
 */
#include "battle/AiBehaviourSystem.h"

#include "battle/AiBehaviourAttachRequest.h"
#include "battle/AiBehaviourDetachRequest.h"
#include "battle/IBehaviourComponent.h"
#include "battle/NavigationHelper.h"
#include "ecs/shared/AiBehaviourComponent.h"
#include "ecs/time/PauseComponent.h"

namespace Orv::Battle {

using namespace Engine::Ecs;
using Orv::Ecs::AiBehaviourComponent;

void AiBehaviourSystem::Init(SystemGroup& systems)
{
    _world = systems.GetWorld();
    _attachRequest = &_world->GetFilter<Include<AiBehaviourComponent, AiBehaviourAttachRequest>>();
    _pauseFilter = &_world->GetFilter<Include<Orv::Ecs::PauseComponent>>();
}

void AiBehaviourSystem::Run(SystemGroup&)
{
    // Requests met during a pause stay on their entities and wait for a run without one.
    if (!_pauseFilter->IsEmpty() || _attachRequest->IsEmpty()) {
        return;
    }
    auto& requests = _world->GetStore<AiBehaviourAttachRequest>();
    auto& behaviours = _world->GetStore<AiBehaviourComponent>();
    // The filter is locked while walked: the removals below take effect once the walk ends.
    for (const auto entity : *_attachRequest) {
        const auto next = requests.Get(entity).BehaviourComponent;
        const auto running = behaviours.Get(entity).BehaviourComponent;
        if (running != nullptr) {
            auto& store = _world->GetStore(running->StoreType());
            NavigationHelper::StopNavigationAndClearData(_world, entity);
            const std::int32_t detach = _world->NewEntity();
            _world->GetStore<AiBehaviourDetachRequest>().Add(detach).PrevBehaviourOwner = _world->Pack(entity);
            // Copied before the removal, so the detach entity keeps the state the old behaviour
            // had gathered.
            store.CopyTo(entity, detach);
            store.Remove(entity);
        }
        if (next != nullptr) {
            next->AttachTo(_world, entity);
        }
        // Written even when null, so that the next request finds nothing to detach.
        behaviours.Get(entity).BehaviourComponent = next;
        requests.Remove(entity);
    }
}

} // namespace Orv::Battle
