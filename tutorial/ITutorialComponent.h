#pragma once

#include <cstdint>

namespace Engine::Ecs {
class World;
}

namespace Orv::Tutorial {

// A sub-step value authored on a tutorial step; each step kind's component implements it by adding its own
// type to the entity with all of its field values.
class ITutorialComponent {
public:
    virtual ~ITutorialComponent() = default;
    virtual void AddToWorld(Engine::Ecs::World* world, std::int32_t entity) const = 0;
};

} // namespace Orv::Tutorial
