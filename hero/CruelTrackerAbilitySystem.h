#pragma once

// The cruel tracker: a use casts the level's buffs on the hero and starts the ability's reload over. No
// animation, no attack state.

#include "engine/ecs/SystemGroup.h"

#include <cstdint>
#include <vector>

namespace Orv::Hero {

class CruelTrackerAbilitySystem final : public Engine::Ecs::IInitSystem, public Engine::Ecs::IRunSystem {
public:
    void Init(Engine::Ecs::SystemGroup& systems) override;
    void Run(Engine::Ecs::SystemGroup& systems) override;

private:
    Engine::Ecs::World* _world = nullptr;
    Engine::Ecs::Filter* _uses = nullptr;
};

} // namespace Orv::Hero
