#pragma once

#include "engine/ecs/ComponentType.h"

#include <vector>

namespace Orv::Ecs {

// On an entity that received events in the current update-group run: the event types the unpacking
// attached, in order, each once. The clean-up removes them and then this component.
struct EventComponent {
    std::vector<Engine::Ecs::ComponentType> AddedComponentType;
};

// A reused slot keeps its list's capacity, so the bus allocates nothing per frame once warm.
inline void EngineEcsReset(EventComponent& component)
{
    component.AddedComponentType.clear();
}

} // namespace Orv::Ecs
