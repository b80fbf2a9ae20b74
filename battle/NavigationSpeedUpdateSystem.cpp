/*
 * Copies the speed of entities carrying a speed-update event into their agent's maximum speed,
 * leaving nearly equal values alone.
 */
#include "battle/NavigationSpeedUpdateSystem.h"

#include "battle/NavigationComponent.h"
#include "combat/OnSpeedUpdateEvent.h"
#include "ecs/shared/SpeedComponent.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace Orv::Battle {

using namespace Engine::Ecs;

bool NavigationSpeedUpdateSystem::Approximately(float a, float b)
{
    // At a speed of 5 the tolerance is 5e-6. The second term keeps it above zero, so two zeros
    // still pass the strict comparison.
    const float tolerance = std::max(1e-6f * std::max(std::fabs(a), std::fabs(b)),
                                     8.0f * std::numeric_limits<float>::denorm_min());
    return std::fabs(b - a) < tolerance;
}

void NavigationSpeedUpdateSystem::Init(SystemGroup& systems)
{
    _world = systems.GetWorld();
    _navigationFilter =
        &_world->GetFilter<Include<Orv::Combat::OnSpeedUpdateEvent, Orv::Ecs::SpeedComponent, NavigationComponent>>();
}

void NavigationSpeedUpdateSystem::Run(SystemGroup&)
{
    auto& speeds = _world->GetStore<Orv::Ecs::SpeedComponent>();
    auto& navigation = _world->GetStore<NavigationComponent>();
    for (const auto entity : *_navigationFilter) {
        auto* agent = navigation.Get(entity).Agent.Get();
        const float speed = speeds.Get(entity).Speed;
        // The agent is null once its weak reference has died; such an entity is skipped.
        if (agent != nullptr && !Approximately(agent->MaxSpeed, speed)) {
            agent->MaxSpeed = speed;
        }
    }
}

} // namespace Orv::Battle
