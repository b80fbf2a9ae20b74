/*
 * Pushes changed counter values to their on-screen views and starts the gain effect. Init fetches
 * the world and the filter of change events; each Run walks those events and looks the counter's
 * components up in the stores.
 */
#include "core/profiles/ResourceViewUpdateSystem.h"

#include "core/profiles/OnResourceChangedEvent.h"
#include "core/profiles/ParticleComponent.h"
#include "core/profiles/ResourceComponent.h"
#include "core/profiles/ResourceViewComponent.h"
#include "core/services/SharedData.h"
#include "engine/ecs/SystemGroup.h"

namespace Orv::Core {

using namespace Engine::Ecs;

void ResourceViewUpdateSystem::Init(SystemGroup& systems)
{
    _world = systems.GetWorld();
    _sharedData = systems.GetShared<SharedData>();
    _resourceUpdatedEvent = &_world->GetFilter<Include<OnResourceChangedEvent>>(512);
}

void ResourceViewUpdateSystem::Run(SystemGroup&)
{
    auto& events = _world->GetStore<OnResourceChangedEvent>();
    auto& counters = _world->GetStore<Orv::Core::ResourceComponent>();
    auto& views = _world->GetStore<ResourceViewComponent>();
    auto& particles = _world->GetStore<ParticleComponent>();
    // Each event only points at its counter. The value is read from the counter itself, so two
    // changes in one frame both show the final amount.
    for (const std::int32_t entity : *_resourceUpdatedEvent) {
        const OnResourceChangedEvent& changed = events.Get(entity);
        std::int32_t counter = NoEntity;
        // The counter may have been deleted since the event was sent; such an event is skipped.
        if (!changed.ResourceLogicEntity.Unpack(_world, counter)) {
            continue;
        }
        if (views.Has(counter) && counters.Has(counter)) {
            if (auto* view = views.Get(counter).View.Get()) {
                view->SetValue(counters.Get(counter).Value);
            }
        }
        // Independent of the view check, so a counter without a view still plays its effect.
        if (changed.Incoming && particles.Has(counter)) {
            if (auto* effect = particles.Get(counter).ParticleSystem.Get()) {
                effect->Play();
            }
        }
    }
}

} // namespace Orv::Core
