#pragma once

#include "engine/ecs/SystemGroup.h"

#include <vector>

namespace Orv::Hero {

// Deletes the basic-attack entity of every character that died or is being disposed, and drops the link.
// The hero's ability entities are not linked this way and live as long as the world.
class AbilitiesCleanUpSystem final : public Engine::Ecs::IInitSystem, public Engine::Ecs::IRunSystem {
public:
    void Init(Engine::Ecs::SystemGroup& systems) override;
    void Run(Engine::Ecs::SystemGroup& systems) override;

private:
    Engine::Ecs::World* _world = nullptr;
    Engine::Ecs::Filter* _dead = nullptr;
    Engine::Ecs::Filter* _disposed = nullptr;
    std::vector<std::int32_t> _holders;
};

} // namespace Orv::Hero
